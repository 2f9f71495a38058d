#pragma once
// The program with a new document holding two made-up signalled nodes (7 and 9) and one that
// is not signalled (3), stage timings views opened in it, a view that counts the updates it
// gets, and mouse events sent with the buttons and modifiers a real drag has.
#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../app/undo_test_support.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "printing/renderer_to_dxf.h"
#include "timing/grid_view.h"
#include "timing/node_stage_view.h"
#include "viewcore/sample_signal_node.h"
#include "viewcore/signal_timings_renderer.h"
#include "viewcore/stage_timings_data_providers.h"
#include "viewkit/widget_dc.h"
#include "viewkit/widget_ancestors.h"

// Counts the updates the document sends it.
class CRecordingView : public QWidget, public CGenericResizeableView {
public:
  void OnUpdate(QWidget*, unsigned hint) override { hints.push_back(hint); }
  std::vector<unsigned> hints;
};

// The view with its context menu recorded instead of shown.
class CScriptedStageView : public CNodeStageView {
public:
  int menusShown = 0;
  QStringList menuTexts;

protected:
  void ShowTimingsContextMenu(QMenu& menu, const QPoint&) override {
    ++menusShown;
    menuTexts.clear();
    for (QAction* a : menu.actions()) menuTexts << a->text();
  }
};

class CScriptedSaveDialog : public CSaveFileDialog {
public:
  explicit CScriptedSaveDialog(std::string path) : m_path(std::move(path)) {}
  std::optional<std::string> AskSaveFileName(const CSaveFileRequest& request) override {
    requests.push_back(request);
    return m_path;
  }
  std::vector<CSaveFileRequest> requests;

private:
  std::string m_path;
};

struct CTimingsApp : UndoApp {
  CTimingsApp() {
    Preferences() = CPreferences();
    app->OnFileNew();
    CKelvorNetwork& network = Doc()->GetNetwork();
    CSampleSignalNodeShape def;
    def.nodeNumber = 7;
    def.offset = 8;
    BuildSampleSignalNode(network, def);
    def.nodeNumber = 9;
    def.firstLinkNumber = 31;
    def.linkCount = 3;
    def.stageCount = 2;
    def.offset = 0;
    BuildSampleSignalNode(network, def);
    network.GetNodes()->AddNode(3, NodeTypeNotSignalled);
    Doc()->SetModifiedFlag(false);
  }

  // A view of the test's kind in its own window, made as the view template makes it.
  template <class View = CScriptedStageView>
  View* Open(int key) {
    auto* view = new View;
    auto* frame = new CNodeStageChildFrame(Doc(), view);
    app->MainFrame()->MdiArea()->addSubWindow(frame);
    view->m_nKey = key;
    Doc()->AddView(view);
    frame->show();
    frame->resize(900, 560);
    app->MainFrame()->MdiArea()->setActiveSubWindow(frame);
    QApplication::processEvents();
    return view;
  }
  static CNodeStageChildFrame* Frame(QWidget* view) {
    return FindAncestor<CNodeStageChildFrame>(view);
  }
  CStageSequence* Sequence(int node) const {
    CKelvorNode* n = Doc()->GetNetwork().GetNodes()->FindNode(node);
    return n->GetSignalNodeControl()->GetSequence(Doc()->GetNetwork().GetCurrentFlowGroupId());
  }
  std::vector<int> Starts(int node) const {
    std::vector<int> starts;
    CStageSequence* s = Sequence(node);
    for (int p = 1; p <= s->GetCount(); ++p) starts.push_back(s->GetStageRun(p)->GetStartTime());
    return starts;
  }
};

// Device position of a logical point of the view.
inline QPoint ToDevice(CNodeStageView* view, CPoint logical) {
  CWidgetDC dc(view);
  view->OnPrepareDC(dc);
  dc.LPtoDP(&logical);
  return {logical.x, logical.y};
}

// Where a time and a stage run's box lie in the view, from a renderer made as the view makes it.
struct CViewGeometry {
  CNodeStageViewRendererDataProvider provider;
  CSignalTimingsRenderer renderer;
  CNodeStageView* view;
  explicit CViewGeometry(CNodeStageView* v)
      : provider(v->GetTimingsNode(), dynamic_cast<CKelvorDoc*>(v->GetDocument())->GetNetwork().GetCurrentFlowGroupId()),
        renderer(v->GetClientArea(), &provider), view(v) {}
  int BoxMiddleY(int run) const {
    const CRect box = renderer.GetStageRunBoxRect(1, run).Normalized();
    return (box.top + box.bottom) / 2;
  }
  // The device point at a time, at the height of the stage strip.
  QPoint OnStrip(int time, int run) const {
    return ToDevice(view, {renderer.XFromTime(1, time, 0, provider.GetCycleTime(1)), BoxMiddleY(run)});
  }
  QPoint OnRows(int time) const {
    const CRect line = renderer.GetTimeCursorLine(1).Normalized();
    return ToDevice(view, {renderer.XFromTime(1, time, 0, provider.GetCycleTime(1)), (line.top + line.bottom) / 2});
  }
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}
inline void Press(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonPress, pos, button, button);
}
inline void DragMove(QWidget* w, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, modifiers);
}
inline void HoverMove(QWidget* w, QPoint pos) { SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
inline void Release(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// Reads a DXF file with ezdxf and audits it (tests/printing/test_dxf_ezdxf.py): 0 when clean,
// 77 when ezdxf is not installed, else what it said is in the text.
inline int AuditDxfWithEzdxf(const QString& path, QByteArray& said) {
  const QString script = QString(KELVOR_TEST_DATA) + "/../printing/test_dxf_ezdxf.py";
  QProcess ezdxf;
  ezdxf.start("/usr/bin/python3", {script, "--check", path});
  if (!ezdxf.waitForFinished(120000)) return -1;
  said = ezdxf.readAllStandardOutput() + ezdxf.readAllStandardError();
  return ezdxf.exitCode();
}

// Types a text over a grid editor's selected text and presses a key.
inline void TypeAndPress(CGridView* view, const QString& text, Qt::Key key) {
  QTest::keyClicks(view->Editor(), text);
  QTest::keyClick(view->Editor(), key);
}

// Makes the cell current with a click on it, as a person does (the keys step over cells that
// cannot be edited), scrolled into view first.
inline void GoTo(CGridView* view, int row, int column) {
  view->scrollTo(view->Model()->index(row - 1, column - 1));
  const QPoint at = view->CellRectOnViewport(row, column).center();
  QWidget* target = view->viewport()->childAt(at);
  if (target == nullptr) target = view->viewport();
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view->viewport(), at));
}
