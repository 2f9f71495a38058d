#pragma once
// The phase intergreen conversion tool's two choices of a phase: the phase to delete, and the
// place of a phase to insert. Each gives back a phase number and changes nothing itself.
#include <QDialog>

class QComboBox;
class CPhases;

// A drop-down list of the phases by letter name, the phase number as each entry's data.
class CDlgPhaseChoice : public QDialog {
  Q_OBJECT
public:
  // The chosen phase number (0 when the list is empty).
  int GetPhaseNumber() const;
  QComboBox* GetList() const { return m_pList; }

protected:
  // offerNext: one more entry, the name of the count plus one, chosen (inserting at the end);
  // else the first entry is chosen.
  CDlgPhaseChoice(const QString& title, const QString& prompt, int listId, const CPhases& phases, bool offerNext,
                  QWidget* parent);

private:
  QComboBox* m_pList;
};

class CDlgPhaseDelete : public CDlgPhaseChoice {
  Q_OBJECT
public:
  enum { IdPhase = 1621 };
  explicit CDlgPhaseDelete(const CPhases& phases, QWidget* parent = nullptr);
};

class CDlgPhaseInsert : public CDlgPhaseChoice {
  Q_OBJECT
public:
  enum { IdPhase = 1622 };
  explicit CDlgPhaseInsert(const CPhases& phases, QWidget* parent = nullptr);
};
