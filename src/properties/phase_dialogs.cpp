/*
 * Fills a list with the phases and hands back the number of the chosen one; the delete and insert
 * dialogs differ only in their texts, control id and the extra entry for inserting at the end.
 */
#include "properties/phase_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "model/phases.h"
#include "properties/property_dialogs.h"

CDlgPhaseChoice::CDlgPhaseChoice(const QString& title, const QString& prompt, int listId, const CPhases& phases,
                                 bool offerNext, QWidget* parent)
    : QDialog(parent), m_pList(new QComboBox(this)) {
  setWindowTitle(title);
  m_pList->setObjectName(QString::number(listId));
  CPhases::CPhaseIter it(phases);
  for (const CPhase* phase = it.First(); phase; phase = it.Next())
    m_pList->addItem(QString::fromStdString(phase->GetName()), phase->GetNumber());
  if (offerNext) {
    // With a count of 3 the extra entry is number 4, named by FormatPhaseName(4), and it starts as
    // the choice.
    const int next = phases.GetCount() + 1;
    m_pList->addItem(QString::fromStdString(FormatPhaseName(next)), next);
    m_pList->setCurrentIndex(m_pList->count() - 1);
  } else {
    // Index -1 leaves an empty list without a choice.
    m_pList->setCurrentIndex(m_pList->count() > 0 ? 0 : -1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(prompt, this));
  layout->addWidget(m_pList);
  layout->addWidget(MakeOkCancelButtons(*this));
  m_pList->setFocus();
}

int CDlgPhaseChoice::GetPhaseNumber() const {
  // Without a current entry Qt returns an invalid QVariant, which is turned into 0.
  const QVariant number = m_pList->currentData();
  return number.isValid() ? number.toInt() : 0;
}

CDlgPhaseDelete::CDlgPhaseDelete(const CPhases& phases, QWidget* parent)
    : CDlgPhaseChoice(QStringLiteral("Delete Phase"), QStringLiteral("Select phase to delete:"), IdPhase, phases, false,
                      parent) {}

CDlgPhaseInsert::CDlgPhaseInsert(const CPhases& phases, QWidget* parent)
    : CDlgPhaseChoice(QStringLiteral("Insert Phase"), QStringLiteral("Select phase to insert:"), IdPhase, phases, true,
                      parent) {}
