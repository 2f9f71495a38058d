#pragma once
// The "Current Flow Group" box of the pages that edit data of the current flow group: the flow
// group's colour as a swatch beside its title.
#include <QGroupBox>

class CFlowGroup;
class CKelvorNetwork;
class QLabel;
class QLayout;

class CCurrentFlowGroupBox : public QGroupBox {
  Q_OBJECT
public:
  // The swatch and the title are found by their control ids (object names).
  CCurrentFlowGroupBox(QWidget* parent, int swatchId, int nameId);
  // Shows the flow group's colour and title; without one, the page's background and no title.
  void ShowFlowGroup(const CFlowGroup* group);
  // Shows the network's current flow group (nothing when it has none).
  void ShowCurrent(const CKelvorNetwork& network);
  // Adds a row of the page's own under the flow group's colour and title.
  void AddRow(QLayout* row);
  QLabel* Swatch() const { return m_pSwatch; }
  QLabel* Name() const { return m_pName; }

private:
  QLabel* m_pSwatch;
  QLabel* m_pName;
};
