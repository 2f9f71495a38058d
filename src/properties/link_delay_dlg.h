#pragma once
// "New/Edit Link Delay" and "New/Edit Bonus Green": the stage change, the link and the value of
// one delay of a signalled node. Only consistent choices are offered: stage changes at which the
// chosen link gains or loses right of way, and the node's major links that do so at the chosen
// change (for a new delay only those without one of this kind). The dialog changes nothing in the
// model; the page stores what it gives after OK.
#include <QDialog>

#include "properties/link_delay_kind.h"

class CKelvorNode;
class CMasterLink;
class CStage;
class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgLinkDelay : public QDialog {
  Q_OBJECT
public:
  // The node must outlive the run. Set the choices below, then run the dialog.
  CDlgLinkDelay(const CLinkDelayKind& kind, CKelvorNode& node, QWidget* parent = nullptr);
  ~CDlgLinkDelay() override;

  CStage* m_pFromStage = nullptr;
  CStage* m_pToStage = nullptr;
  CMasterLink* m_pLink = nullptr;
  int m_nValue = 0;
  bool m_bNew = true;

  // Titles the dialog and loads the choices; the run does it when the dialog is shown.
  void Initialise();
  QComboBox* StageChangeList() const { return m_pStageChanges; }
  QComboBox* LinkList() const { return m_pLinks; }
  QLineEdit* ValueEdit() const { return m_pValue; }
  QPushButton* OkButton() const { return m_pOk; }
  void accept() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Refresh();
  void FillStageChanges();
  void FillLinks();
  void OnStageChangeChosen(int index);
  void OnLinkChosen(int index);
  // The typed link number, looked up among the node's links; false when the text is no number
  // (refused with its message).
  bool ReadLinkText();
  // The typed value, corrected by the kind's rule; false when the text is no number (refused).
  bool ReadValue();
  bool StartsOrEnds(const CStage* from, const CStage* to, const CMasterLink* link) const;

  const CLinkDelayKind& m_kind;
  CKelvorNode& m_node;
  QComboBox* m_pStageChanges;
  QComboBox* m_pLinks;
  QLineEdit* m_pValue;
  QPushButton* m_pOk;
  bool m_bInitialised = false;
};

// The two kinds under the names their pages know them by.
class CDlgLag : public CDlgLinkDelay {
  Q_OBJECT
public:
  explicit CDlgLag(CKelvorNode& node, QWidget* parent = nullptr) : CDlgLinkDelay(LinkDelayKind(), node, parent) {}
};

class CDlgBonusGreen : public CDlgLinkDelay {
  Q_OBJECT
public:
  explicit CDlgBonusGreen(CKelvorNode& node, QWidget* parent = nullptr)
      : CDlgLinkDelay(BonusGreenKind(), node, parent) {}
};
