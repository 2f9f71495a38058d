// The options views of the network diagram (form 199), stages diagram (243), stage sequence
// diagram (202) and link intergreen table (203), driven with clicks and keys: each check box and
// list choice is one undo step with its label; the link text height and the box widths are taken
// at every loss of focus, each loss one undo step; a colour button takes a step only when the
// chooser ends with a different colour; "Change..." is off while its "show" box is clear.
#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../properties/property_test_support.h"
#include "fragment_options_test_support.h"
#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/link_text_formats.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "printing/print_pages.h"
#include "properties/option_sheets.h"
#include "reportbuilder/intergreen_table_fragments.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/report_builder_data.h"
#include "reportbuilder/stage_diagram_fragments.h"

namespace {

// Types the text into the edit and leaves it with Tab.
void TypeAndLeave(QLineEdit* edit, const QString& text) {
  TypeInto(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Answers the colour chooser from a script: a colour, or nothing for Cancel.
class CScriptedColourChooser : public CColourChooser {
public:
  std::optional<COLORREF> ChooseColour(QWidget*, COLORREF initial) override {
    offered.push_back(initial);
    if (answers.empty()) return std::nullopt;
    const std::optional<COLORREF> answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<COLORREF>> answers;
  std::vector<COLORREF> offered;
};

// The program's application object as far as the options need it: the link text formats.
class CFormatsApp : public CMultiViewApp {
public:
  CFormatsApp() : CMultiViewApp(std::make_unique<FakePrompts>(), std::make_unique<FakeShell>()) {
    formats.CreateBuiltInFormats();
  }
  CLinkTextDisplayFormat* GetLinkTextFormat() const override { return formats.FindFormatOrFirst(currentId); }
  CLinkTextDisplayFormats* GetLinkTextFormats() const override {
    return const_cast<CLinkTextDisplayFormats*>(&formats);
  }
  FakePrompts& Prompts() { return static_cast<FakePrompts&>(CMultiViewApp::Prompts()); }
  CLinkTextDisplayFormats formats;
  int currentId = 0;
};

}  // namespace

class PictureFragmentOptionsTest : public QObject {
  Q_OBJECT

  struct Bed : FragmentOptionsBed {
    CFormatsApp* formatsApp = nullptr;
    CScriptedColourChooser* chooser = nullptr;

    Bed() {
      app.reset();
      auto own = std::make_unique<CFormatsApp>();
      formatsApp = own.get();
      app = std::move(own);
      auto scripted = std::make_unique<CScriptedColourChooser>();
      chooser = scripted.get();
      SetColourChooser(std::move(scripted));
      // Two signalled junctions with a link each.
      CKelvorNetwork& net = doc->GetNetwork();
      for (int number : {4, 9}) {
        CKelvorNode* node = net.CreateNode(number, NodeTypeSignalled);
        CMasterLink* link = net.GetLinks()->CreateMajorLink(number * 10);
        node->GetLinksAtNode()->AddLink(link);
        link->SetControlType(ControlSignal, false);
      }
    }
    ~Bed() { SetColourChooser(nullptr); }
    // A fragment at the end of the report, prepared from the document as the builder makes it.
    CReportFragment* AddFragment(int kind) {
      CReportFragment* f = FragmentOptionsBed::AddFragment(kind);
      CKelvorReportSource source(*doc);
      f->PrepareFromDocument(&source);
      return f;
    }
    using FragmentOptionsBed::Open;
    bool Open(CReportFragmentOptionsView* view) { return Open(view, QSize(560, 600)); }
    std::string LastLabel() const {
      const std::vector<std::string> labels = UndoLabels();
      return labels.empty() ? std::string() : labels.front();
    }
  };

  template <class T>
  static T* Find(QWidget* view, int id) {
    return view->findChild<T*>(QString::number(id));
  }

private slots:
  void networkDiagramOptions() {
    Bed bed;
    // A user format equal to built-in 3, so the list holds two equal formats.
    CLinkTextDisplayFormat* copy = bed.formatsApp->formats.CopyFormat(3);
    copy->SetName("My Flows");
    bed.formatsApp->currentId = 3;
    bed.doc->GetDocData().GetPrintPages().AddPage(1);
    bed.doc->GetDocData().GetPrintPages().AddPage(2);
    bed.doc->GetDocData().SetShowLinkTextKey(true);
    auto* f = static_cast<CKelvorNetworkDiagramReportFragment*>(bed.AddFragment(kFragmentNetworkDiagram));
    QVERIFY(f->m_bShowLinkTextKey);
    f->m_nLinkTextHeight = 45;
    bed.doc->SetModifiedFlag(false);
    auto* view = new CKelvorNetworkDiagramReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    using V = CKelvorNetworkDiagramReportFragmentOptionsView;
    QCOMPARE(view->NameEdit()->objectName(), QStringLiteral("1345"));
    QCOMPARE(f->m_nFlowGroupId, bed.doc->GetNetwork().GetCurrentFlowGroupId());

    // The later of the two equal formats is the one shown.
    auto* formats = Find<QComboBox>(view, V::IdLinkTextFormat);
    QCOMPARE(formats->count(), 11);
    QCOMPARE(formats->currentText(), QStringLiteral("My Flows"));
    auto* display = Find<QComboBox>(view, V::IdDisplay);
    QCOMPARE(display->count(), 3);
    QCOMPARE(display->itemText(2), QStringLiteral("Print Zone 2"));
    QCOMPARE(display->currentIndex(), 0);
    QVERIFY(Find<QLabel>(view, V::IdKeyNotPlaced)->isVisible());
    auto* height = Find<QLineEdit>(view, V::IdLinkTextHeight);
    QCOMPARE(height->text(), QStringLiteral("4.5"));
    QCOMPARE(Find<QComboBox>(view, V::IdScale)->currentText(), QStringLiteral("Fit To Page Width"));
    QCOMPARE(bed.doc->CountUndoSteps(), 0);
    QVERIFY(!bed.doc->IsModified());

    const bool arrows = f->m_bShowLinkArrows;
    ClickButton(Find<QAbstractButton>(view, V::IdShowLinkArrows));
    QCOMPARE(f->m_bShowLinkArrows, !arrows);
    QCOMPARE(bed.LastLabel(), std::string(arrows ? "Report: Don't Show Link Arrows" : "Report: Show Link Arrows"));
    QVERIFY(bed.doc->IsModified());
    ClickButton(Find<QAbstractButton>(view, V::IdShowLinkTextKey));
    QCOMPARE(bed.LastLabel(), std::string("Report: Don't Show Link Text Key"));
    QVERIFY(!f->m_bShowLinkTextKey);

    QVERIFY(Choose(display, QStringLiteral("Print Zone 2")));
    QCOMPARE(f->m_nDisplay, 2);
    QCOMPARE(bed.LastLabel(), std::string("Report: Set Print Zone"));
    QVERIFY(Choose(formats, QStringLiteral("Link Numbers")));
    QVERIFY(f->m_linkTextFormat == *bed.formatsApp->formats.FindFormat(0));
    QCOMPARE(bed.LastLabel(), std::string("Report: Set Link Text Display Format"));

    // Every loss of focus is one step, changed or not; the height in tenths of a millimetre.
    const int steps = bed.doc->CountUndoSteps();
    TypeAndLeave(height, QStringLiteral("1.5"));
    QCOMPARE(f->m_nLinkTextHeight, 15);
    QCOMPARE(bed.LastLabel(), std::string("Report: Set Link Text Height"));
    height->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(height, Qt::Key_Tab);
    QCOMPARE(bed.doc->CountUndoSteps(), steps + 2);
    QCOMPARE(f->m_nLinkTextHeight, 15);
    // Text that is no number, and a height no diagram may have, are refused: no step.
    for (const auto& [typed, message] :
         {std::pair{"tall", "Link Text Height must be a number in the range 1.0 to 20.0"},
          std::pair{"0.5", "Link text height must be in the range 1 to 20mm"}}) {
      bed.formatsApp->Prompts().messages.clear();
      TypeAndLeave(height, QString::fromLatin1(typed));
      QApplication::processEvents();
      QCOMPARE(bed.formatsApp->Prompts().messages, std::vector<std::string>{message});
      QCOMPARE(f->m_nLinkTextHeight, 15);
      QCOMPARE(bed.doc->CountUndoSteps(), steps + 2);
      QCOMPARE(height->selectedText(), QString::fromLatin1(typed));
    }
    bed.doc->UpdateAllViews(nullptr, 0);
    SaveArtefact(view, QStringLiteral("fragment_options_network_diagram.png"));
  }

  // The builder's data goes before its options views when a builder window is torn down (the
  // builder view holds it). A field that loses the focus afterwards, as the window closes with a
  // height typed and not yet left, must reach nothing that is gone: it finds no fragment and
  // changes nothing.
  void closingAfterTheBuilderDataWentReachesNothingGone() {
    Bed bed;
    auto* f = static_cast<CKelvorNetworkDiagramReportFragment*>(bed.AddFragment(kFragmentNetworkDiagram));
    f->m_nLinkTextHeight = 45;
    auto data = std::make_unique<CReportBuilderData>();
    data->m_pDefinitions = &bed.definitions;
    data->m_nCurrentReportPosition = 1;
    data->m_nCurrentFragmentPosition = 1;
    auto* view = new CKelvorNetworkDiagramReportFragmentOptionsView;
    view->SetBuilderData(data.get());
    QVERIFY(bed.Show(view, QSize(560, 600)));
    bed.doc->UpdateAllViews(nullptr, 0);
    auto* height = Find<QLineEdit>(view, CKelvorNetworkDiagramReportFragmentOptionsView::IdLinkTextHeight);
    QCOMPARE(height->text(), QStringLiteral("4.5"));
    TypeInto(height, QStringLiteral("9.5"));
    QCOMPARE(QApplication::focusWidget(), height);
    const int steps = bed.doc->CountUndoSteps();

    data.reset();
    QVERIFY(view->GetBuilderData() == nullptr);
    QVERIFY(view->GetFragment() == nullptr);
    delete bed.paneFrame;  // the focus leaves the height as its window goes
    bed.paneFrame = nullptr;
    QApplication::processEvents();
    QCOMPARE(static_cast<CKelvorNetworkDiagramReportFragment*>(bed.Current())->m_nLinkTextHeight, 45);
    QCOMPARE(bed.doc->CountUndoSteps(), steps);
    QVERIFY(bed.formatsApp->Prompts().messages.empty());
  }

  void stageDiagramOptions() {
    Bed bed;
    auto* f = static_cast<CKelvorStageDiagramReportFragment*>(bed.AddFragment(kFragmentStagesDiagram));
    f->m_bShowNonSignalLinks = false;
    auto* view = new CKelvorStageDiagramReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    using V = CKelvorStageDiagramReportFragmentOptionsView;
    QCOMPARE(Find<QComboBox>(view, 1652)->count(), 2);
    QCOMPARE(Find<QLineEdit>(view, V::IdBoxWidth)->text(), QStringLiteral("30"));
    QCOMPARE(Find<CColourSwatch>(view, V::IdRunningSwatch)->Colour(), f->m_runningLinkColour);
    auto* nonSignal = Find<QAbstractButton>(view, V::IdShowNonSignalLinks);
    auto* nonSignalChange = Find<QAbstractButton>(view, V::IdNonSignalChange);
    QVERIFY(!nonSignal->isChecked());
    QVERIFY(!nonSignalChange->isEnabled());
    ClickButton(nonSignal);
    QVERIFY(f->m_bShowNonSignalLinks);
    QVERIFY(nonSignalChange->isEnabled());
    QCOMPARE(bed.LastLabel(), std::string("Report: Show Non-Signal Links"));

    // Cancel, then the same colour: nothing; then a new one: one step, the swatch shows it.
    const COLORREF running = f->m_runningLinkColour;
    const int steps = bed.doc->CountUndoSteps();
    bed.chooser->answers = {std::nullopt, running, RGB(10, 20, 30)};
    auto* change = Find<QAbstractButton>(view, V::IdRunningChange);
    ClickButton(change);
    ClickButton(change);
    QCOMPARE(bed.doc->CountUndoSteps(), steps);
    QCOMPARE(f->m_runningLinkColour, running);
    ClickButton(change);
    QCOMPARE(f->m_runningLinkColour, RGB(10, 20, 30));
    QCOMPARE(bed.doc->CountUndoSteps(), steps + 1);
    QCOMPARE(bed.LastLabel(), std::string("Report: Set Link Running Colour"));
    QCOMPARE(bed.chooser->offered, (std::vector<COLORREF>{running, running, running}));
    QCOMPARE(Find<CColourSwatch>(view, V::IdRunningSwatch)->Colour(), RGB(10, 20, 30));
    bed.chooser->answers = {RGB(200, 0, 0)};
    ClickButton(Find<QAbstractButton>(view, V::IdIntergreenChange));
    QCOMPARE(f->m_cannotRunDueToIntergreenColour, RGB(200, 0, 0));
    QCOMPARE(bed.LastLabel(), std::string("Report: Set Link Cannot Run due to Link Integreen Colour"));

    // The width at each loss of focus, in 1 to 369 mm (a page's width); anything else is
    // refused with its message and no step, the width kept.
    auto* width = Find<QLineEdit>(view, V::IdBoxWidth);
    const char* range = "Stage box width must be in the range 1 to 369mm";
    for (const auto& [typed, message] :
         std::vector<std::pair<QString, const char*>>{{"45", nullptr}, {"0", range}, {"-3", range}, {"370", range},
                                                       {"x", "Stage Box Width (mm) must be a whole number in the range 1 to 369"},
                                                       {"369", nullptr}}) {
      const int before = bed.doc->CountUndoSteps();
      const int stored = f->m_nStageBoxWidth;
      bed.formatsApp->Prompts().messages.clear();
      TypeAndLeave(width, typed);
      QApplication::processEvents();
      if (message) {
        QCOMPARE(bed.formatsApp->Prompts().messages, std::vector<std::string>{message});
        QCOMPARE(f->m_nStageBoxWidth, stored);
        QCOMPARE(bed.doc->CountUndoSteps(), before);
        QCOMPARE(width->selectedText(), typed);
        continue;
      }
      QCOMPARE(f->m_nStageBoxWidth, typed.toInt());
      QCOMPARE(bed.doc->CountUndoSteps(), before + 1);
      QCOMPARE(bed.LastLabel(), std::string("Report: Edit Stage  Stage Box Width"));
      QCOMPARE(width->text(), typed);
    }
    SaveArtefact(view, QStringLiteral("fragment_options_stages_diagram.png"));
  }

  void stageSequenceOptions() {
    Bed bed;
    auto* f = static_cast<CKelvorStageSequenceDiagramReportFragment*>(bed.AddFragment(kFragmentStageSequenceDiagram));
    f->m_bShowNonRunningLinks = false;
    f->m_bShowRunningLinks = true;
    auto* view = new CKelvorStageSequenceDiagramReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    using V = CKelvorStageSequenceDiagramReportFragmentOptionsView;
    QCOMPARE(f->m_nFlowGroupId, bed.doc->GetNetwork().GetCurrentFlowGroupId());
    QVERIFY(Choose(Find<QComboBox>(view, V::IdNode), QStringLiteral("9")));
    QCOMPARE(bed.LastLabel(), std::string("Report: Set Node"));
    QVERIFY(Find<QAbstractButton>(view, V::IdRunningChange)->isEnabled());
    QVERIFY(!Find<QAbstractButton>(view, V::IdNonRunningChange)->isEnabled());
    ClickButton(Find<QAbstractButton>(view, V::IdShowNonRunning));
    QVERIFY(f->m_bShowNonRunningLinks);
    QVERIFY(Find<QAbstractButton>(view, V::IdNonRunningChange)->isEnabled());
    QCOMPARE(bed.LastLabel(), std::string("Report: Show Non-Running Links"));
    ClickButton(Find<QAbstractButton>(view, V::IdShowRunning));
    QVERIFY(!f->m_bShowRunningLinks);
    QVERIFY(!Find<QAbstractButton>(view, V::IdRunningChange)->isEnabled());
    QCOMPARE(bed.LastLabel(), std::string("Report: Don't Show Running Links"));
    bed.chooser->answers = {RGB(0, 0, 255)};
    ClickButton(Find<QAbstractButton>(view, V::IdNonRunningChange));
    QCOMPARE(f->m_nonRunningLinkColour, RGB(0, 0, 255));
    QCOMPARE(bed.LastLabel(), std::string("Report: Set Non-Running Link Colour"));
    TypeAndLeave(Find<QLineEdit>(view, V::IdBoxWidth), QStringLiteral("12"));
    QCOMPARE(f->m_nStageBoxWidth, 12);
    QCOMPARE(bed.LastLabel(), std::string("Report: Edit Stage Sequence Stage Box Width"));
    SaveArtefact(view, QStringLiteral("fragment_options_stage_sequence.png"));
  }

  void intergreenTableOptions() {
    Bed bed;
    auto* f = static_cast<CKelvorIntergreenTableReportFragment*>(bed.AddFragment(kFragmentIntergreenTable));
    auto* view = new CKelvorIntergreenTableReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    auto* nodes = Find<QComboBox>(view, 1394);
    QCOMPARE(nodes->count(), 2);
    QCOMPARE(nodes->currentIndex(), -1);
    QVERIFY(Choose(nodes, QStringLiteral("4")));
    QCOMPARE(f->MakeNodeText(bed.doc.get()), std::string("Node 4"));
    auto* description = Find<QAbstractButton>(view, CKelvorIntergreenTableReportFragmentOptionsView::IdShowLinkDescription);
    QVERIFY(!description->isChecked());
    ClickButton(description);
    QVERIFY(f->m_bShowLinkDescription);
    ClickButton(description);
    QVERIFY(!f->m_bShowLinkDescription);
    ClickButton(Find<QAbstractButton>(view, 1395));
    QVERIFY(!f->m_bShowNodeNumber);
    QCOMPARE(bed.UndoLabels(), (std::vector<std::string>{"Report: Don't Show Node Number",
                                                         "Report: Don't Show Link Description",
                                                         "Report: Show Link Description", "Report: Set Node"}));
    // The phase forms share the layout under their own ids.
    auto* phases = new CKelvorPhaseIntergreenTableReportFragmentOptionsView;
    QVERIFY(Find<QComboBox>(phases, 1628) && Find<QAbstractButton>(phases, 1629));
    QVERIFY(!Find<QAbstractButton>(phases, 1613));
    delete phases;
    SaveArtefact(view, QStringLiteral("fragment_options_intergreen_table.png"));
  }
};

QTEST_MAIN(PictureFragmentOptionsTest)
#include "qtest_picture_fragment_options.moc"
