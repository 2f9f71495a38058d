#pragma once
// The link pane on a document of its own, with helpers that build small networks and drive the
// pages as the user does.
#include <QApplication>
#include <QTabBar>
#include <functional>
#include <vector>

#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "properties/link_properties_view.h"
#include "property_test_support.h"

using Build = std::function<void(CKelvorNetwork&)>;

inline CMasterLink* Major(CKelvorNetwork& net, int number, CKelvorNode* node, int type) {
  CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
  if (node) node->GetLinksAtNode()->AddLink(link);
  link->SetControlType(type, false);
  link->SetLength(120, false);
  link->SetSaturationFlow(1800, false);
  link->SetDelayWeight(100, false);
  link->SetStopWeight(100, false);
  link->SetPlatoonDispersionFactor(35, false);
  link->SetQueueLimit(20, false);
  link->SetQueuePenalty(5, false);
  link->SetDescription("Link " + std::to_string(number));
  return link;
}

inline CChildLink* Minor(CKelvorNetwork& net, int number, CMasterLink* master) {
  CChildLink* link = net.GetLinks()->CreateMinorLink(number);
  master->GetChildLinks().AddChildLink(link);
  if (master->GetNode()) master->GetNode()->GetLinksAtNode()->AddLink(link);
  link->SetLength(110, false);
  return link;
}

// Links of the given numbers, on no node.
inline Build Links(std::vector<int> numbers) {
  return [numbers](CKelvorNetwork& net) {
    for (int n : numbers) Major(net, n, nullptr, ControlBottleneck);
  };
}

// The network the pane starts on, and the link then selected (0: none).
struct LinkBed : PropertyTestBed {
  CLinkPropertiesView* pane = new CLinkPropertiesView;
  bool shown = false;

  LinkBed(int selected, const Build& build) {
    build(doc->GetNetwork());
    if (selected) doc->GetDocData().SelectLinkObject(Link(selected));
    doc->SetModifiedFlag(false);
    shown = Show(pane, QSize(520, 640));
  }
  ~LinkBed() { SetModalRunner({}); }

  CKelvorLink* Link(int number) const { return doc->GetNetwork().GetLinks()->FindLink(number); }
  CKelvorLink* Selected() const { return doc->GetDocData().GetSelectedLink(); }
  CLinkPropertySheet* Sheet() const { return pane->GetLinkSheet(); }
  CLinkPropertyPageLink& LinkPage() const { return Sheet()->GetLinkPage(); }
  QStringList Tabs() const {
    QStringList tabs;
    for (int i = 0; i < Sheet()->GetTabBar()->count(); ++i) tabs << Sheet()->GetTabBar()->tabText(i);
    return tabs;
  }
  // Brings the page to the front (made on first showing) and gives its control.
  template <class T = QWidget>
  T* Control(CDmvPropertyPage& page, int id) const {
    Sheet()->SetActivePage(Sheet()->GetPageIndex(&page));
    return qobject_cast<T*>(page.FindControl(id));
  }
  QLineEdit* Edit(CDmvPropertyPage& page, int id) const { return Control<QLineEdit>(page, id); }
  // Types into a field and tabs out; the refusal message, if any, has been shown on return.
  void Enter(QLineEdit* edit, const QString& text) const {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  void Click(CDmvPropertyPage& page, int id) const {
    QWidget* control = Control(page, id);
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    QApplication::processEvents();
  }
};
