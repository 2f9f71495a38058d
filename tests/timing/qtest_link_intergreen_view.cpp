// The link intergreen view on a real signalled node, driven offscreen like a user: opened from
// the View menu's command, titles and node selector, intergreens typed into cells (one
// checkpoint each, undo restores and the view follows the new network), a refused text and a
// refused fit, an update of hint 64 alone, the copy and the DXF export without highlighted
// headings; its picture kept in build/test-artefacts/link_intergreen_view.png.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>

#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "timing/link_intergreen_view.h"
#include "timing_test_support.h"
#include "viewkit/renderer_clipboard.h"
#include "viewkit/widget_ancestors.h"

namespace {

QString ArtefactPath(const QString& name) { return ArtefactFolder() + "/" + name; }

// The timings program (nodes 7 and 9 signalled, 3 not) with node 7 made to show every colour:
// links 11 to 15 of which 11 and 14 share a stage (red), child link 16 of 11 (grey), and 12 -> 11
// removed so that only 11 -> 12 is set (green where 12's row meets 11's column).
struct CIntergreensApp : CTimingsApp {
  CIntergreensApp() {
    CKelvorNetwork& network = Doc()->GetNetwork();
    CKelvorNode* node = network.GetNodes()->FindNode(7);
    auto* master = static_cast<CMasterLink*>(node->GetLinksAtNode()->FindLink(11));
    CChildLink* child = network.GetLinks()->CreateMinorLink(16);
    master->GetChildLinks().AddChildLink(child);
    node->GetLinksAtNode()->AddLink(child);
    Intergreens(7).RemoveIntergreen(Link(12), Link(11));
    Doc()->SetModifiedFlag(false);
  }
  CLinkIntergreens& Intergreens(int node) const {
    return Doc()->GetNetwork().GetNodes()->FindNode(node)->GetSignalNodeControl()->GetLinkIntergreens();
  }
  CKelvorLink* Link(int number) const { return Doc()->GetNetwork().GetLinks()->FindLink(number); }
  int Ig(int from, int to) const { return Intergreens(7).GetIntergreenValue(Link(from), Link(to)); }
  CLinkIntergreenView* OpenIntergreens(int key) {
    auto* view = dynamic_cast<CLinkIntergreenView*>(Doc()->OpenView(CLinkIntergreenView::kViewType, key, false));
    if (view != nullptr) {
      FrameOf(view)->resize(520, 330);
      QApplication::processEvents();
    }
    return view;
  }
  static CLinkIntergreenViewChildFrame* FrameOf(QWidget* view) {
    return FindAncestor<CLinkIntergreenViewChildFrame>(view);
  }
  // The menus brought up to date, as when they open, and one of their commands.
  QAction* MenuCommand(int id) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions())
      if (QMenu* menu = menuAction->menu()) emit menu->aboutToShow();
    return app->MainFrame()->Commands().FindAction(id);
  }
};

// The DXF file's TEXT entities, in the order written.
QStringList DxfTexts(const QByteArray& dxf) {
  const QList<QByteArray> lines = dxf.split('\n');
  QStringList texts;
  bool inText = false;
  for (int i = 0; i + 1 < lines.size(); i += 2) {
    const QByteArray code = lines[i].trimmed(), value = lines[i + 1].trimmed();
    if (code == "0") inText = value == "TEXT";
    else if (code == "1" && inText) texts << QString::fromLatin1(value);
  }
  return texts;
}

}  // namespace

class TestLinkIntergreenView : public QObject {
  Q_OBJECT
private slots:
  void viewMenuCommandOpensItForTheSelectedNode() {
    CIntergreensApp a;
    a.Doc()->SelectNode(a.Doc()->GetNetwork().GetNodes()->FindNode(9));
    QAction* show = a.MenuCommand(kelvor::cmd::ShowLinkIntergreensView);
    QVERIFY(show && show->isEnabled());
    QCOMPARE(show->text(), QStringLiteral("Show Link Intergreens &View"));
    show->trigger();
    QApplication::processEvents();
    // A new window follows the selection.
    auto* view = dynamic_cast<CLinkIntergreenView*>(a.Doc()->FindView(CLinkIntergreenView::kViewType, -1));
    QVERIFY(view);
    CLinkIntergreenViewChildFrame* frame = CIntergreensApp::FrameOf(view);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Link Intergreens View: Currently Selected Node (9)"));
    QCOMPARE(frame->size(), QSize(450, 300));
    QCOMPARE(view->Cache().GetRowCount(), 3);  // links 31 to 33
    QCOMPARE(view->Cache().GetColumnHeading(1), std::string("31"));

    // The selector lists the signalled nodes; picking one locks the view to it.
    QComboBox* combo = frame->GetDialogBar()->ComboBox();
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QStringLiteral("Currently Selected Node (9)"));
    QCOMPARE(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(view->m_nKey, 7);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Link Intergreens View: Node 7"));
    QCOMPARE(view->Cache().GetRowCount(), 6);

    // Locked, another selection changes only the first entry of the selector.
    a.Doc()->SelectNode(nullptr);
    QCOMPARE(view->Cache().GetRowCount(), 6);
    QCOMPARE(combo->itemText(0), QStringLiteral("Currently Selected Node (None)"));
    QCOMPARE(combo->currentIndex(), 1);
    view->OnNodePicked(-1);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Link Intergreens View: Currently Selected Node (None)"));
    QVERIFY(!view->Editor()->isVisible());
    const QImage none = view->viewport()->grab().toImage();
    QVERIFY(none.save(ArtefactPath("link_intergreen_view_no_node.png")));
    view->OnNodePicked(3);  // not signalled
    QCOMPARE(frame->windowTitle(), QStringLiteral("Link Intergreens View: Node 3"));
    QCOMPARE(view->Cache().GetRowCount(), 0);
    view->OnNodePicked(42);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Link Intergreens View: No Node"));
  }

  void typedIntergreensAreOneCheckpointEachAndUndoRestores() {
    CIntergreensApp a;
    CLinkIntergreenView* view = a.OpenIntergreens(7);
    QVERIFY(view && view->Editor()->isVisible());
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    // Row 11, column 12: 11 -> 12.
    GoTo(view, 1, 2);
    const int before = a.Ig(11, 12);
    QCOMPARE(view->Editor()->text(), QString::number(before));
    TypeAndPress(view, " 9 ", Qt::Key_Down);
    QCOMPARE(a.Ig(11, 12), 9);
    QCOMPARE(a.Ig(12, 11), -1);  // the mirrored cell is another intergreen
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Edit Link Intergreen"));
    QCOMPARE(recorder.hints, std::vector<unsigned>{1u});
    QVERIFY(a.Doc()->IsModified());
    // Down the column onto the next cell that can be edited: the diagonal below, and the cell
    // under it, which cannot be edited either, are stepped over.
    QVERIFY(view->Cache().IsCellReadOnly(2, 2) && view->Cache().IsCellReadOnly(3, 2));
    QCOMPARE(view->Controller().GetCurrentRow(), 4);
    QCOMPARE(view->Controller().GetCurrentColumn(), 2);

    // Clearing a cell removes the intergreen; typing the text it shows changes nothing.
    GoTo(view, 1, 2);
    QCOMPARE(view->Editor()->text(), QStringLiteral("9"));
    TypeAndPress(view, "9", Qt::Key_Tab);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);
    GoTo(view, 1, 2);
    QTest::keyClick(view->Editor(), Qt::Key_Delete);
    QTest::keyClick(view->Editor(), Qt::Key_Tab);
    QCOMPARE(a.Ig(11, 12), -1);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 2);

    // Undo twice: the network is replaced and the view reads the new one.
    a.EditItem(57643)->trigger();
    a.EditItem(57643)->trigger();
    QCOMPARE(a.Ig(11, 12), before);
    QCOMPARE(view->Cache().GetCellText(1, 2), std::to_string(before));
    GoTo(view, 1, 2);
    TypeAndPress(view, "-7", Qt::Key_Up);
    QCOMPARE(a.Ig(11, 12), 7);
    a.Doc()->RemoveView(&recorder);
  }

  void refusedTextAndRefusedFitKeepTheValue() {
    CIntergreensApp a;
    CLinkIntergreenView* view = a.OpenIntergreens(7);
    CLinkIntergreenViewChildFrame* frame = CIntergreensApp::FrameOf(view);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    GoTo(view, 1, 2);
    const int before = a.Ig(11, 12);
    TypeAndPress(view, "abc", Qt::Key_Down);
    QCOMPARE(view->Controller().GetCurrentRow(), 1);  // kept on the cell
    QCOMPARE(frame->GetStatusText(),
             QStringLiteral("Link Intergreen must be a whole number in the range 0 to 30, or - for none"));
    QCOMPARE(view->Editor()->palette().color(QPalette::Base), QColor(255, 0, 0));
    QCOMPARE(a.Ig(11, 12), before);
    QTest::keyClick(view->Editor(), Qt::Key_Escape);
    QCOMPARE(view->Editor()->text(), QString::number(before));
    QCOMPARE(frame->GetStatusText(), QString());
    QCOMPARE(view->Editor()->palette().color(QPalette::Base), QColor(255, 255, 255));

    // 70 seconds cannot fit a 60 s cycle: the message, the old value, no checkpoint.
    TypeAndPress(view, "70", Qt::Key_Down);
    QCOMPARE(a.Prompts().messages.back(),
             std::string("The intergreen value cannot be set because the cycle time is not long enough in one or "
                         "more Flow Groups"));
    QCOMPARE(a.Ig(11, 12), before);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    QVERIFY(!a.Doc()->IsModified());
  }

  void messageBoxTakingTheFocusDoesNotCommitTwice() {
    CIntergreensApp a;
    CLinkIntergreenView* view = a.OpenIntergreens(7);
    QApplication::setActiveWindow(view->window());
    view->Editor()->setFocus();
    QLineEdit elsewhere(CIntergreensApp::FrameOf(view)->GetDialogBar());
    elsewhere.show();
    int shown = 0;
    // As the desktop's message box does: the focus leaves the editor while the box is up.
    view->Provider().SetMessageBox([&](const std::string&) {
      ++shown;
      elsewhere.setFocus();
      QApplication::processEvents();
      QVERIFY(!view->Editor()->hasFocus());
    });
    GoTo(view, 1, 2);
    QVERIFY(view->Editor()->hasFocus());
    const int before = a.Ig(11, 12);
    TypeAndPress(view, "70", Qt::Key_Down);
    QCOMPARE(shown, 1);  // the focus-out in the middle of the commit did not offer "70" again
    QCOMPARE(view->Controller().GetCurrentRow(), 4);  // over the cells that cannot be edited
    // A focus-out commit of its own, with the same box.
    GoTo(view, 1, 2);
    QTest::keyClicks(view->Editor(), "80");
    elsewhere.setFocus();
    QApplication::processEvents();
    QCOMPARE(shown, 2);
    QCOMPARE(a.Ig(11, 12), before);
    QVERIFY(!view->Controller().IsCommitting());
  }

  void hintOf64AloneChangesNothing() {
    CIntergreensApp a;
    CLinkIntergreenView* view = a.OpenIntergreens(7);
    GoTo(view, 1, 2);
    const QString shown = view->Editor()->text();
    a.Intergreens(7).SetIntergreen(a.Link(11), a.Link(12), 17, false);
    const QString title = CIntergreensApp::FrameOf(view)->windowTitle();
    a.Doc()->UpdateAllViews(nullptr, HintGeometry);
    QCOMPARE(view->Editor()->text(), shown);
    QCOMPARE(view->Cache().GetCellText(1, 2), shown.toStdString());
    QCOMPARE(CIntergreensApp::FrameOf(view)->windowTitle(), title);
    a.Doc()->UpdateAllViews(nullptr, HintGeometry | HintDisplay);
    QCOMPARE(view->Editor()->text(), QStringLiteral("17"));
  }

  void pictureCopyAndDxfExport() {
    CIntergreensApp a;
    a.Doc()->SetPathName("/tmp/kelvor-intergreens/junction.kvr", false);
    CLinkIntergreenView* view = a.OpenIntergreens(7);
    CIntergreensApp::FrameOf(view)->resize(440, 250);
    QApplication::processEvents();
    GoTo(view, 3, 1);  // row 13, column 11
    QApplication::processEvents();
    const QImage picture = CIntergreensApp::FrameOf(view)->widget()->grab().toImage();
    QVERIFY(picture.save(ArtefactPath("link_intergreen_view.png")));
    auto at = [&](int row, int column) {
      const QRect cell = view->CellRectOnViewport(row, column);
      return picture.pixelColor(view->viewport()->mapTo(CIntergreensApp::FrameOf(view)->widget(),
                                                        cell.topLeft() + QPoint(3, 3)));
    };
    QCOMPARE(at(2, 2), QColor(0, 0, 0));        // the diagonal
    QCOMPARE(at(1, 4), QColor(255, 0, 0));      // 11 and 14 run together
    QCOMPARE(at(2, 1), QColor(0, 224, 0));      // none from 12 to 11, one from 11 to 12
    QCOMPARE(at(6, 2), QColor(200, 200, 200));  // child link 16
    QCOMPARE(at(3, 0), QColor(210, 210, 210));  // the current row's heading
    QCOMPARE(at(0, 1), QColor(210, 210, 210));  // the current column's heading
    QCOMPARE(at(1, 0), QColor(255, 255, 255));

    // DXF export through the File menu: no heading highlighted, the link numbers as texts.
    const QString path = ArtefactPath("link_intergreen_view.dxf");
    QFile::remove(path);
    CScriptedSaveDialog dialog(path.toStdString());
    view->SetSaveFileDialog(&dialog);
    QAction* exportItem = a.MenuCommand(kelvor::cmd::FileDiagramDxfExport);
    QCOMPARE(exportItem->text(), QStringLiteral("Link Intergreens View &DXF Export"));
    QVERIFY(exportItem->isEnabled());
    exportItem->trigger();
    QCOMPARE(dialog.requests.size(), std::size_t(1));
    const std::string proposed = dialog.requests[0].proposedName;
    QCOMPARE(proposed.substr(proposed.rfind('/') + 1), std::string("junction_IntergreensView.dxf"));
    QVERIFY(view->Provider().m_bHighlight);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList texts = DxfTexts(file.readAll());
    for (const char* number : {"11", "12", "13", "14", "15", "16"}) QCOMPARE(texts.count(number), 2);
    QByteArray said;
    const int audit = AuditDxfWithEzdxf(path, said);
    if (audit == 77) QSKIP("ezdxf is not installed");
    QVERIFY2(audit == 0, said.constData());

    // The clipboard picture: the whole grid, headings white.
    QApplication::clipboard()->clear();
    QAction* copyItem = a.MenuCommand(kelvor::cmd::FileCopyDiagram);
    QCOMPARE(copyItem->text(), QStringLiteral("&Copy Link Intergreens View To Clipboard"));
    copyItem->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasFormat(kEmfMimeType));
    const QImage png = QImage::fromData(copied->data(kPngMimeType), "PNG");
    QVERIFY(png.width() >= 7 * 48 + 1 && png.width() <= 7 * 48 + 2);
    QVERIFY(png.height() >= 7 * 18 + 1 && png.height() <= 7 * 18 + 2);
    QCOMPARE(png.pixelColor(10, 3 * 18 + 5), QColor(255, 255, 255));  // row 13's heading
    QCOMPARE(png.pixelColor(48 + 5, 5), QColor(255, 255, 255));        // column 11's heading
    QCOMPARE(png.pixelColor(48 + 5, 2 * 18 + 5), QColor(0, 224, 0));
    QVERIFY(view->Provider().m_bHighlight);
  }
};

QTEST_MAIN(TestLinkIntergreenView)
#include "qtest_link_intergreen_view.moc"
