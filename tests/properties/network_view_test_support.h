#pragma once
// The program with the network parameters window opened from its Network menu, for the tests of
// the window's pages: the fields and buttons of a page by id, typing into a field as a user does.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "../app/undo_test_support.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "properties/network_properties_view.h"
#include "properties/property_dialogs.h"
#include "property_test_support.h"

struct NetworkViewApp : UndoApp {
  NetworkViewApp() {
    app->MainFrame()->resize(1000, 760);
    app->MainFrame()->show();
    if (!QTest::qWaitForWindowExposed(app->MainFrame())) qWarning("the main window was not exposed");
    app->NewDocument();
  }
  ~NetworkViewApp() { SetModalRunner({}); }

  CKelvorNetwork& Net() const { return Doc()->GetNetwork(); }
  bool Run(int id) const { return app->MainFrame()->Commands().Run(id); }
  std::string LastMessage() const { return Prompts().messages.empty() ? std::string() : Prompts().messages.back(); }

  CNetworkPropertiesView* View() const {
    return dynamic_cast<CNetworkPropertiesView*>(Doc()->FindView(ViewTypeNetworkParameters, -1));
  }
  // Opens the window from the Network menu with the page in front.
  CNetworkPropertiesView* Open(int command = kelvor::cmd::ShowNetworkParametersView) const {
    if (!Run(command)) return nullptr;
    CNetworkPropertiesView* view = View();
    if (view && !QTest::qWaitForWindowExposed(view)) return nullptr;
    return view;
  }
  CNetworkPropertySheet* Sheet() const { return View()->GetNetworkSheet(); }
  QLineEdit* Edit(CDmvPropertyPage& page, int id) const { return qobject_cast<QLineEdit*>(page.FindControl(id)); }
  QLineEdit* General(int id) const { return Edit(Sheet()->GetGeneralPage(), id); }
  QLineEdit* CycleTime(int id) const { return Edit(Sheet()->GetFlowGroupPage(), id); }
  QAbstractButton* GeneralButton(int id) const {
    return qobject_cast<QAbstractButton*>(Sheet()->GetGeneralPage().findChild<QWidget*>(QString::number(id)));
  }

  // Types the text, leaves the field with Tab and lets a refusal's message come.
  static void Enter(QLineEdit* edit, const QString& text) {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }

  int CurrentFlowGroup() const { return Net().GetCurrentFlowGroupId(); }
  int CycleOf(int flowGroupId) const { return Net().GetNetworkFlowGroup(flowGroupId)->GetCycleTime(); }
  int StepsOf(int flowGroupId) const { return Net().GetNetworkFlowGroup(flowGroupId)->GetNumberOfSteps(); }
};

