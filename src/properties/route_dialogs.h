#pragma once
// The time-distance route definition's two prompts: a route's name, and the next link of a
// route, chosen from the links that may follow (or precede) its end.
#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class CKelvorNetwork;

class CDlgTDRouteNew : public QDialog {
  Q_OBJECT
public:
  enum { IdName = 1185 };
  // The name is handed to the field, which holds it (a long one is not copied again).
  explicit CDlgTDRouteNew(std::string name = {}, QWidget* parent = nullptr);
  // The name as typed, unchecked (it may be empty: the opener decides).
  std::string GetName() const;

private:
  QLineEdit* m_pName;
};

// The list of links a route may take next. Which links are offered is the derived dialog's:
// at the upstream end, at the downstream end, or any link for an empty route.
class CDlgTDRouteNewLink : public QDialog {
  Q_OBJECT
public:
  enum { IdLinks = 1181 };
  // endLinkNumber: the link at the end of the route where the new link goes, 0 for an empty
  // route; downstream: the new link goes after the downstream end.
  CDlgTDRouteNewLink(int endLinkNumber, bool downstream, QWidget* parent = nullptr);
  // Fills the list; runs by itself when the dialog is first shown.
  void OnInitDialog();
  // The chosen link number after OK, 0 for none.
  int GetLinkNumber() const { return m_nLinkNumber; }
  QListWidget* GetList() const { return m_pList; }
  // The numbers the list offers, in its order.
  std::vector<int> GetOfferedLinks() const;

  void accept() override;

protected:
  virtual void FillUpstreamCandidates(int linkNumber) = 0;
  virtual void FillDownstreamCandidates(int linkNumber) = 0;
  virtual void FillAllLinks() = 0;
  // The fills' helpers.
  void ClearLinks();
  void AddLink(int linkNumber);
  void SelectFirst();

  void showEvent(QShowEvent* event) override;

private:
  int m_nEndLinkNumber;
  bool m_bDownstream;
  bool m_bFilled = false;
  int m_nLinkNumber = 0;
  QListWidget* m_pList;
};

// The network's links: any link for an empty route; else the links joined by a connector to
// the route's end, or any link when disconnected routes are allowed.
class CDlgKelvorTDRouteNewLink : public CDlgTDRouteNewLink {
  Q_OBJECT
public:
  CDlgKelvorTDRouteNewLink(const CKelvorNetwork& network, int endLinkNumber, bool downstream,
                           QWidget* parent = nullptr);

protected:
  void FillUpstreamCandidates(int linkNumber) override;
  void FillDownstreamCandidates(int linkNumber) override;
  void FillAllLinks() override;

private:
  // Every link, in number order, for which the test holds.
  template <class Test>
  void FillLinks(Test test);

  const CKelvorNetwork& m_network;
};
