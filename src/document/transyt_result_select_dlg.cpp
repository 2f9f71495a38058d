/*
 * Lists the result sets of one TRANSYT result and hands back the number of the chosen one. Each
 * line carries its number as user data: OnInitDialog finds the line to select by it, and accept
 * reads it back into m_nSelected. The constructor only fills the list, so OnInitDialog has to run
 * after m_nSelected is set.
 */
#include "document/transyt_result_select_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "model/transyt_results.h"
#include "transyt/transyt_result_set_reader.h"

CTransytResultSelectDlg::CTransytResultSelectDlg(const CTransytResult& result, QWidget* parent)
    : QDialog(parent), m_pList(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Select Result Set"));
  m_pList->setObjectName(QStringLiteral("resultSets"));
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const auto& [text, number] : TransytResultSetChoices(result)) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), m_pList);
    item->setData(Qt::UserRole, number);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CTransytResultSelectDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList);
  layout->addWidget(buttons);
}

void CTransytResultSelectDlg::OnInitDialog() {
  m_pList->clearSelection();
  // The current item is separate from the selection, so it is cleared too; without a match the
  // list then has neither.
  m_pList->setCurrentItem(nullptr);
  for (int i = 0; i < m_pList->count(); ++i) {
    QListWidgetItem* item = m_pList->item(i);
    if (item->data(Qt::UserRole).toInt() == m_nSelected) {
      m_pList->setCurrentItem(item);
      item->setSelected(true);
      break;
    }
  }
}

void CTransytResultSelectDlg::accept() {
  const QList<QListWidgetItem*> selected = m_pList->selectedItems();
  m_nSelected = selected.isEmpty() ? 0 : selected.front()->data(Qt::UserRole).toInt();
  // The number is stored before the dialog ends, so it is ready when the caller goes on.
  QDialog::accept();
}
