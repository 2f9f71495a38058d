#pragma once
// The small dialogs that act on links: the control type of a major link, the node a link
// belongs to, and the two links of a new link connector. Each holds link numbers and looks
// the links up in the network when it starts and when OK is pressed, so nothing it keeps can
// outlive the network's objects. The opener takes the undo checkpoint and sends the notice.
#include <QDialog>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class CKelvorNetwork;
class CMasterLink;

// "Link Control": OK sets the major link's control type and its flare.
class CDlgLinkControl : public QDialog {
  Q_OBJECT
public:
  enum {
    IdBottleneck = 1040,
    IdGiveWay = 1043,
    IdSignal = 1045,
    IdSignalAndGiveWay = 1046,
    IdGiveWayBottleneck = 1048,
    IdFlared = 1050,
  };
  CDlgLinkControl(CKelvorNetwork& network, int linkNumber, QWidget* parent = nullptr);

  QPushButton* OkButton() const { return m_pOk; }
  // The type the checked radio button stands for; -1 when none is checked.
  int GetCheckedType() const;
  // Sets the link's control type and flare, then closes; nothing without a checked type.
  void accept() override;

private:
  CMasterLink* FindLink() const;
  // The flare box only for the two signal types (cleared otherwise); the signal types only at a
  // signalled node.
  void ApplyEnablingRule();

  CKelvorNetwork& m_network;
  int m_nLinkNumber;
  std::vector<std::pair<QAbstractButton*, int>> m_types;  // radio button, control type
  QAbstractButton* m_pFlared = nullptr;
  QPushButton* m_pOk = nullptr;
};

// "Change Node": OK moves the major link, with its minor links, to the node chosen.
class CDlgChangeNode : public QDialog {
  Q_OBJECT
public:
  enum { IdNodes = 1184 };
  CDlgChangeNode(CKelvorNetwork& network, int linkNumber, QWidget* parent = nullptr);

  QComboBox* NodeList() const { return m_pNodes; }
  QPushButton* OkButton() const { return m_pOk; }
  void accept() override;

private:
  CKelvorNetwork& m_network;
  int m_nLinkNumber;
  QComboBox* m_pNodes = nullptr;
  QPushButton* m_pOk = nullptr;
};

// "Add Link Connector": the upstream and downstream links of a new connector, each chosen from
// the network's links or fixed by the opener. Pedestrian links are never offered, nor the link
// fixed on the other side. Changes nothing: the opener reads both numbers after OK.
class CDlgLinkConnectorAdd : public QDialog {
  Q_OBJECT
public:
  enum { IdUpstream = 1329, IdDownstream = 1331 };
  // A number of 0 is no link; a side that is not chosen shows its given number only.
  CDlgLinkConnectorAdd(const CKelvorNetwork& network, int upstream, int downstream, bool chooseUpstream,
                       bool chooseDownstream, QWidget* parent = nullptr);

  int GetUpstream() const { return m_nUpstream; }
  int GetDownstream() const { return m_nDownstream; }
  QComboBox* UpstreamList() const { return m_pUpstream; }
  QComboBox* DownstreamList() const { return m_pDownstream; }
  QPushButton* OkButton() const { return m_pOk; }
  // Why the chosen pair cannot be joined; empty while it can (or is not complete).
  QLabel* ReasonText() const { return m_pReason; }

private:
  // A list offers only the links that may be joined to the other side's given link: no link to
  // itself, no pair already joined, no pedestrian link.
  QComboBox* MakeList(const CKelvorNetwork& network, int id, int given, int other, bool choose, bool otherGiven,
                      bool upstream);
  // A choice from the list, or typed text naming an entry exactly (none: no link, OK off).
  void OnChosen(QComboBox* list, int index);
  void OnTyped(QComboBox* list, const QString& text);
  int& NumberOf(const QComboBox* list) { return list == m_pUpstream ? m_nUpstream : m_nDownstream; }
  void ApplyCommonRule();

  const CKelvorNetwork& m_network;
  int m_nUpstream;
  int m_nDownstream;
  QComboBox* m_pUpstream = nullptr;
  QComboBox* m_pDownstream = nullptr;
  QLabel* m_pReason = nullptr;
  QPushButton* m_pOk = nullptr;
};

// Moves a major link and its minor links from their node to another; false when either is
// not found (nothing changed).
bool MoveLinkToNode(CKelvorNetwork& network, int linkNumber, int nodeNumber);
