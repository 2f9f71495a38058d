// The print page properties pane in the program, opened from the View menu on a document with
// three print pages, the third current, and driven with keys and clicks: the scale stored as
// typed or refused, the title as typed, the title block position with its one size edit, the sizes read as
// whole numbers in one undo step each, the page number moving the page, the fit choice that
// disables the scale, the check boxes and orientation, and the print page notice that leaves the
// TRANSYT results as they were. With no current page the pane shows nothing.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "../app/undo_test_support.h"
#include "model/flow_groups.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/multi_view_frames.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "properties/print_page_properties_view.h"
#include "property_test_support.h"

namespace {

namespace cmd = kelvor::cmd;
using Page = CPrintPagePropertyPageGeneral;

constexpr const char* kWidthMessage = "Title block width must be a whole number from 1 to 5000";
constexpr const char* kHeightMessage = "Title block height must be a whole number from 1 to 5000";

struct PrintPaneApp : UndoApp {
  CNoticeCounter* counter = nullptr;
  int ids[3] = {};

  // Three pages, the third current; stored TRANSYT results that are up to date.
  PrintPaneApp() {
    app->MainFrame()->resize(1000, 760);
    app->MainFrame()->show();
    if (!QTest::qWaitForWindowExposed(app->MainFrame())) qWarning("the main window was not exposed");
    app->NewDocument();
    const char* names[] = {"North Junction", "Town Centre", "South Junction"};
    for (int i = 0; i < 3; ++i) {
      CPrintPage* page = Pages().AddPage(i + 1);
      page->SetName(names[i]);
      ids[i] = page->GetId();
    }
    Doc()->SelectPrintPage(Pages().GetPage(3));
    CTransytResult* result = Doc()->GetCurrentTransytResult();
    result->SetHasResults(true);
    result->SetUpToDate(true);
    Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintTransytResults);
    counter = new CNoticeCounter;
    Doc()->AddView(counter);
    Doc()->SetModifiedFlag(false);
  }
  ~PrintPaneApp() {
    if (CKelvorDoc* doc = Doc()) doc->RemoveView(counter);
    delete counter;
  }

  CPrintPages& Pages() const { return Doc()->GetDocData().GetPrintPages(); }
  CPrintPage* Current() const { return Doc()->GetDocData().GetCurrentPrintPage(); }
  QString ResultsStatus() const { return app->MainFrame()->PaneText(CMainFrame::kPaneTransytStatus); }

  CPrintPagePropertiesView* View() const {
    return dynamic_cast<CPrintPagePropertiesView*>(Doc()->FindView(ViewTypePrintPageProperties, -1));
  }
  // Opens the pane's window from its View menu item.
  CPrintPagePropertiesView* Open() const {
    QAction* item = ViewMenuItem();
    if (!item) return nullptr;
    item->trigger();
    CPrintPagePropertiesView* view = View();
    if (view && !QTest::qWaitForWindowExposed(view)) return nullptr;
    return view;
  }
  QAction* ViewMenuItem() const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions()) {
      QMenu* menu = menuAction->menu();
      if (!menu || menu->title() != QStringLiteral("&View")) continue;
      emit menu->aboutToShow();
      for (QAction* item : menu->actions())
        if (item == app->MainFrame()->Commands().FindAction(cmd::ShowPrintPageProperties)) return item;
    }
    return nullptr;
  }
  Page& General() const { return View()->GetPrintPageSheet()->GetGeneralPage(); }
  template <class T>
  T* Control(int id) const {
    return General().findChild<T*>(QString::number(id));
  }
  QLineEdit* Edit(int id) const { return Control<QLineEdit>(id); }
  QAbstractButton* Button(int id) const { return Control<QAbstractButton>(id); }
  QComboBox* List(int id) const { return Control<QComboBox>(id); }

  // Types the text, leaves the field with Tab and lets a refusal's message come.
  static void Enter(QLineEdit* edit, const QString& text) {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  // Clicks the box or the circle of a check box or radio (a click far right of its text misses).
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  }
  // Opens the list and clicks the entry with the text.
  static bool Choose(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    if (index < 0) return false;
    list->showPopup();
    QAbstractItemView* items = list->view();
    if (!QTest::qWaitForWindowExposed(items->window())) return false;
    const QModelIndex entry = items->model()->index(index, 0);
    items->scrollTo(entry);
    const QPoint at = items->visualRect(entry).center();
    QTest::mouseMove(items->viewport(), at);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    return !list->view()->isVisible();
  }
  std::string LastMessage() const { return Prompts().messages.empty() ? std::string() : Prompts().messages.back(); }
  std::string UndoLabel() const { return Doc()->GetUndoDescription(); }
};

}  // namespace

class TestPrintPagePane : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }
  void cleanup() { Preferences() = CPreferences(); }

  void opensFromTheViewMenuOnTheCurrentPage() {
    PrintPaneApp a;
    CPrintPagePropertiesView* view = a.Open();
    QVERIFY(view);
    QCOMPARE(view->GetViewType(), 22);
    QVERIFY(view->GetPrintPageSheet()->isVisible());
    QCOMPARE(GetMDIChildOfView(view)->windowTitle(), QStringLiteral("Print Page Properties"));
    // The number list holds 1 to 3 with their numbers as data, the third page's chosen.
    QComboBox* number = a.List(Page::IdPageNumber);
    QCOMPARE(number->count(), 3);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(number->itemText(i), QString::number(i + 1));
      QCOMPARE(number->itemData(i).toInt(), i + 1);
    }
    QCOMPARE(number->currentText(), QStringLiteral("3"));
    // The position list in its own order with the stored values as data.
    QComboBox* position = a.List(Page::IdTitleBlockPosition);
    const std::pair<const char*, int> positions[] = {
        {"No Title Block", 0}, {"Right", 3}, {"Bottom", 4}, {"Left", 1}, {"Top", 2}};
    QCOMPARE(position->count(), 5);
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(position->itemText(i), QString::fromUtf8(positions[i].first));
      QCOMPARE(position->itemData(i).toInt(), positions[i].second);
    }
    QCOMPARE(position->currentText(), QStringLiteral("Right"));
    QCOMPARE(a.Edit(Page::IdPageTitle)->text(), QStringLiteral("South Junction"));
    QCOMPARE(a.Edit(Page::IdScale)->text(), QStringLiteral("1.00"));
    QVERIFY(a.Edit(Page::IdScale)->isEnabled());
    QVERIFY(a.Button(Page::IdSpecificScale)->isChecked());
    QVERIFY(!a.Button(Page::IdScaleToFit)->isChecked());
    QVERIFY(a.Button(Page::IdCrop)->isChecked());
    QVERIFY(a.Button(Page::IdLandscape)->isChecked());
    QVERIFY(!a.Button(Page::IdPortrait)->isChecked());
    QVERIFY(!a.Button(Page::IdIndicateScale)->isChecked());
    // Right: the width, 600; the height empty and disabled.
    QCOMPARE(a.Edit(Page::IdTitleBlockWidth)->text(), QStringLiteral("600"));
    QVERIFY(a.Edit(Page::IdTitleBlockWidth)->isEnabled());
    QCOMPARE(a.Edit(Page::IdTitleBlockHeight)->text(), QString());
    QVERIFY(!a.Edit(Page::IdTitleBlockHeight)->isEnabled());
    // Opening it again brings the same window forward.
    QVERIFY(a.Open() == view);
    QCOMPARE(a.Doc()->CountUndoSteps(), 0);
    QVERIFY(!a.Doc()->IsModified());
  }

  void scaleIsStoredAsTypedOrRefused() {
    PrintPaneApp a;
    QVERIFY(a.Open());
    QLineEdit* scale = a.Edit(Page::IdScale);
    const struct {
      const char* typed;
      double stored;
      const char* shown;
      int steps;            // undo steps after the entry
      const char* message;  // the refusal; empty when taken
    } cases[] = {
        {"5", 5.0, "5.00", 1, ""},        // the top of the range
        {"7", 5.0, "7", 1, "Scale must be in the range 0.10 to 5.00"},
        {"0.05", 5.0, "0.05", 1, "Scale must be in the range 0.10 to 5.00"},
        {"1,5", 5.0, "1,5", 1, "Scale must be a number in the range 0.10 to 5.00"},
        {"0.1", 0.1, "0.10", 2, ""},      // the bottom
        {"1.5", 1.5, "1.50", 3, ""},
        {"1.500000001", 1.5, "1.50", 3, ""},  // equal within 1e-8: only reloaded
        {"2.345", 2.35, "2.35", 4, ""},   // more places rounded to the field's two, stored so
        {"2.555", 2.56, "2.56", 5, ""},
    };
    for (const auto& c : cases) {
      a.Prompts().messages.clear();
      PrintPaneApp::Enter(scale, QString::fromUtf8(c.typed));
      QCOMPARE(a.Current()->GetZone().GetScale(), c.stored);
      QCOMPARE(scale->text(), QString::fromUtf8(c.shown));
      QCOMPARE(a.Doc()->CountUndoSteps(), c.steps);
      if (*c.message) {
        QCOMPARE(a.Prompts().messages, std::vector<std::string>{c.message});
        QTest::keyClick(scale, Qt::Key_Escape);
        continue;
      }
      QVERIFY(a.Prompts().messages.empty());
      QVERIFY(!scale->isModified());
      QVERIFY(IsBlack(scale));
    }
    QCOMPARE(a.UndoLabel(), std::string("Edit Print Page Scale Factor"));
    QCOMPARE(a.counter->lastHint, unsigned(HintPrintPage));
    QVERIFY(a.Doc()->IsModified());
    QCOMPARE(a.ResultsStatus(), QString(kTransytResultsAvailable));
    // Undo brings 2.35 back into the edit.
    a.Doc()->OnEditUndo();
    QCOMPARE(a.Current()->GetZone().GetScale(), 2.35);
    QCOMPARE(a.Edit(Page::IdScale)->text(), QStringLiteral("2.35"));
  }

  void titleIsStoredAsTyped() {
    PrintPaneApp a;
    QVERIFY(a.Open());
    QLineEdit* title = a.Edit(Page::IdPageTitle);
    PrintPaneApp::Enter(title, QStringLiteral(" Ring Road - AM "));
    QCOMPARE(a.Current()->GetName(), std::string(" Ring Road - AM "));
    QCOMPARE(a.UndoLabel(), std::string("Edit Print Page Title"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    // The same text again: no step. An empty title is a title.
    PrintPaneApp::Enter(title, QStringLiteral(" Ring Road - AM "));
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    PrintPaneApp::Enter(title, QString());
    QCOMPARE(a.Current()->GetName(), std::string());
    QCOMPARE(a.Doc()->CountUndoSteps(), 2);
    QCOMPARE(a.counter->lastHint, unsigned(HintPrintPage));
    QCOMPARE(a.ResultsStatus(), QString(kTransytResultsAvailable));
  }

  void titleBlockPositionShowsTheSizeOfItsSide() {
    PrintPaneApp a;
    QVERIFY(a.Open());
    QLineEdit* width = a.Edit(Page::IdTitleBlockWidth);
    QLineEdit* height = a.Edit(Page::IdTitleBlockHeight);
    QVERIFY(PrintPaneApp::Choose(a.List(Page::IdTitleBlockPosition), QStringLiteral("Top")));
    QCOMPARE(a.Current()->GetTitleBlockPosition(), 2);
    QCOMPARE(a.UndoLabel(), std::string("Edit Title Block Position"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    QCOMPARE(height->text(), QStringLiteral("200"));
    QVERIFY(height->isEnabled());
    QCOMPARE(width->text(), QString());
    QVERIFY(!width->isEnabled());
    QCOMPARE(a.List(Page::IdTitleBlockPosition)->currentText(), QStringLiteral("Top"));
    // The same position again takes no step.
    QVERIFY(PrintPaneApp::Choose(a.List(Page::IdTitleBlockPosition), QStringLiteral("Top")));
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);

    const struct {
      const char* text;
      int position;
      bool widthShown, heightShown;
    } sides[] = {{"Left", 1, true, false}, {"Bottom", 4, false, true}, {"No Title Block", 0, false, false},
                 {"Right", 3, true, false}};
    for (const auto& side : sides) {
      QVERIFY(PrintPaneApp::Choose(a.List(Page::IdTitleBlockPosition), QString::fromUtf8(side.text)));
      QCOMPARE(a.Current()->GetTitleBlockPosition(), side.position);
      QCOMPARE(width->isEnabled(), side.widthShown);
      QCOMPARE(width->text(), side.widthShown ? QStringLiteral("600") : QString());
      QCOMPARE(height->isEnabled(), side.heightShown);
      QCOMPARE(height->text(), side.heightShown ? QStringLiteral("200") : QString());
    }
    QCOMPARE(a.Doc()->CountUndoSteps(), 5);
    QCOMPARE(a.counter->lastHint, unsigned(HintPrintPage));
  }

  void titleBlockSizesAreWholeNumbersInOneStepEach() {
    PrintPaneApp a;
    QVERIFY(a.Open());
    QLineEdit* width = a.Edit(Page::IdTitleBlockWidth);
    PrintPaneApp::Enter(width, QStringLiteral("750"));
    QCOMPARE(a.Current()->GetTitleBlockWidth(), 750);
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    QCOMPARE(a.UndoLabel(), std::string("Edit Title Block Width"));
    QVERIFY(a.Doc()->IsModified());
    QCOMPARE(a.counter->lastHint, unsigned(HintPrintPage));
    QVERIFY(a.Prompts().messages.empty());

    // Refused, each with the model's message or, for text that is no whole number, the field's
    // name and range; the text stays red in the edit for correction.
    const char* notANumber = "Title Block Width must be a whole number in the range 1 to 5000";
    for (const auto& [typed, message] : {std::pair{"7x", notANumber}, std::pair{"0", kWidthMessage},
                                         std::pair{"5001", kWidthMessage}, std::pair{"7.5", notANumber},
                                         std::pair{"", notANumber}}) {
      PrintPaneApp::Enter(width, QString::fromUtf8(typed));
      QCOMPARE(a.LastMessage(), std::string(message));
      QCOMPARE(a.Current()->GetTitleBlockWidth(), 750);
      QCOMPARE(width->text(), QString::fromUtf8(typed));
      QVERIFY(IsRed(width));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(width));
      QCOMPARE(a.Doc()->CountUndoSteps(), 1);
      QTest::keyClick(width, Qt::Key_Escape);
      QCOMPARE(width->text(), QStringLiteral("750"));
    }
    QCOMPARE(a.Prompts().messages.size(), std::size_t(5));
    // The edges of the range are taken.
    PrintPaneApp::Enter(width, QStringLiteral("5000"));
    QCOMPARE(a.Current()->GetTitleBlockWidth(), 5000);
    PrintPaneApp::Enter(width, QStringLiteral(" 1 "));
    QCOMPARE(a.Current()->GetTitleBlockWidth(), 1);
    QCOMPARE(width->text(), QStringLiteral("1"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 3);

    // The height likewise, with the block at the bottom.
    a.Current()->SetTitleBlockPosition(CPrintPage::TitleBlockBottom);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintPrintPage);
    QLineEdit* height = a.Edit(Page::IdTitleBlockHeight);
    PrintPaneApp::Enter(height, QStringLiteral("12a"));
    QCOMPARE(a.LastMessage(), std::string("Title Block Height must be a whole number in the range 1 to 5000"));
    PrintPaneApp::Enter(height, QStringLiteral("0"));
    QCOMPARE(a.LastMessage(), std::string(kHeightMessage));
    QCOMPARE(a.Current()->GetTitleBlockHeight(), 200);
    QVERIFY(IsRed(height));
    TypeInto(height, QStringLiteral("350"));
    QTest::keyClick(height, Qt::Key_Tab);
    QCOMPARE(a.Current()->GetTitleBlockHeight(), 350);
    QCOMPARE(a.UndoLabel(), std::string("Edit Title Block Height"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 4);
    QCOMPARE(a.ResultsStatus(), QString(kTransytResultsAvailable));

    // A step to undo like any other: the height goes back.
    a.Doc()->OnEditUndo();
    QCOMPARE(a.Current()->GetTitleBlockHeight(), 200);
    QCOMPARE(a.Edit(Page::IdTitleBlockHeight)->text(), QStringLiteral("200"));
  }

  void pageNumberMovesTheCurrentPage() {
    PrintPaneApp a;
    QVERIFY(a.Open());
    QVERIFY(PrintPaneApp::Choose(a.List(Page::IdPageNumber), QStringLiteral("1")));
    CPrintPages& pages = a.Pages();
    QCOMPARE(pages.GetPage(1)->GetId(), a.ids[2]);
    QCOMPARE(pages.GetPage(2)->GetId(), a.ids[0]);
    QCOMPARE(pages.GetPage(3)->GetId(), a.ids[1]);
    QCOMPARE(a.Current()->GetId(), a.ids[2]);
    QCOMPARE(a.UndoLabel(), std::string("Edit Print Page Number"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    QCOMPARE(a.List(Page::IdPageNumber)->currentText(), QStringLiteral("1"));
    QCOMPARE(a.counter->lastHint, unsigned(HintPrintPage));
    QVERIFY(a.Doc()->IsModified());
    // Its own number again: nothing.
    QVERIFY(PrintPaneApp::Choose(a.List(Page::IdPageNumber), QStringLiteral("1")));
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    QCOMPARE(a.ResultsStatus(), QString(kTransytResultsAvailable));
  }

  void fitToPageDisablesTheScaleThatStaysShown() {
    PrintPaneApp a;
    QVERIFY(a.Open());
    a.Current()->GetZone().SetScale(2.5);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintPrintPage);
    PrintPaneApp::Click(a.Button(Page::IdScaleToFit));
    QVERIFY(a.Current()->GetZone().GetScaleToFit());
    QCOMPARE(a.UndoLabel(), std::string("Scale To Fit Print Zone to Page"));
    QVERIFY(!a.Edit(Page::IdScale)->isEnabled());
    QCOMPARE(a.Edit(Page::IdScale)->text(), QStringLiteral("2.50"));
    QVERIFY(!a.Button(Page::IdSpecificScale)->isChecked());
    // A click on the checked choice changes nothing.
    PrintPaneApp::Click(a.Button(Page::IdScaleToFit));
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    PrintPaneApp::Click(a.Button(Page::IdSpecificScale));
    QVERIFY(!a.Current()->GetZone().GetScaleToFit());
    QCOMPARE(a.UndoLabel(), std::string("Use Specific Scale For Print Page"));
    QVERIFY(a.Edit(Page::IdScale)->isEnabled());
    QCOMPARE(a.Doc()->CountUndoSteps(), 2);
    QCOMPARE(a.counter->lastHint, unsigned(HintPrintPage));
  }

  void checkBoxesAndOrientationAreOneStepEach() {
    PrintPaneApp a;
    QVERIFY(a.Open());
    const struct {
      int id;
      const char* label;
      std::function<bool(const CPrintPage&)> stored;
    } clicks[] = {
        {Page::IdCrop, "Don't Crop Page To Print Zone", [](const CPrintPage& p) { return !p.GetZone().GetCropToPrintZone(); }},
        {Page::IdCrop, "Crop Page To Print Zone", [](const CPrintPage& p) { return p.GetZone().GetCropToPrintZone(); }},
        {Page::IdPortrait, "Set Portrait", [](const CPrintPage& p) { return p.GetOrientation() == 0; }},
        {Page::IdLandscape, "Set Landscape", [](const CPrintPage& p) { return p.GetOrientation() == 1; }},
        {Page::IdIndicateScale, "Indicate Scale On Title Block", [](const CPrintPage& p) { return p.GetIndicateScale(); }},
        {Page::IdIndicateScale, "Indicate Scale On Title Block", [](const CPrintPage& p) { return !p.GetIndicateScale(); }},
    };
    int steps = 0;
    for (const auto& c : clicks) {
      a.Doc()->SetModifiedFlag(false);
      PrintPaneApp::Click(a.Button(c.id));
      QVERIFY2(c.stored(*a.Current()), c.label);
      QCOMPARE(a.UndoLabel(), std::string(c.label));
      QCOMPARE(a.Doc()->CountUndoSteps(), ++steps);
      QVERIFY(a.Doc()->IsModified());
      QCOMPARE(a.counter->lastHint, unsigned(HintPrintPage));
    }
    // The checked orientation clicked again: nothing.
    PrintPaneApp::Click(a.Button(Page::IdLandscape));
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);
    QCOMPARE(a.ResultsStatus(), QString(kTransytResultsAvailable));
    // Undo of the indicate flag: checked again in the pane.
    a.Doc()->OnEditUndo();
    QVERIFY(a.Current()->GetIndicateScale());
    QVERIFY(a.Button(Page::IdIndicateScale)->isChecked());
  }

  void withoutACurrentPageThePaneShowsNothing() {
    PrintPaneApp a;
    a.Doc()->SelectPrintPage(nullptr);
    CPrintPagePropertiesView* view = a.Open();
    QVERIFY(view);
    QVERIFY(!view->GetPrintPageSheet()->isVisible());
    // A page made current fills it; none current again empties it.
    a.Doc()->SelectPrintPage(a.Pages().GetPage(2));
    QVERIFY(view->GetPrintPageSheet()->isVisible());
    QCOMPARE(a.Edit(Page::IdPageTitle)->text(), QStringLiteral("Town Centre"));
    QCOMPARE(a.List(Page::IdPageNumber)->currentText(), QStringLiteral("2"));
    a.Doc()->SelectPrintPage(nullptr);
    QVERIFY(!view->GetPrintPageSheet()->isVisible());
    // A page removed under the pane: nothing of it stays on show.
    a.Doc()->SelectPrintPage(a.Pages().GetPage(1));
    QVERIFY(view->GetPrintPageSheet()->isVisible());
    a.Pages().RemovePage(1);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintPrintPage);
    QVERIFY(!a.Current());
    QVERIFY(!view->GetPrintPageSheet()->isVisible());
    QCOMPARE(a.Doc()->CountUndoSteps(), 0);
  }

  void pictureOfThePane() {
    PrintPaneApp a;
    a.Current()->SetName("South Junction AM Peak");
    a.Current()->GetZone().SetScale(1.25);
    a.Current()->SetIndicateScale(true);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintPrintPage);
    CPrintPagePropertiesView* view = a.Open();
    QVERIFY(view);
    QMdiSubWindow* frame = GetMDIChildOfView(view);
    QVERIFY(frame);
    frame->move(0, 0);
    QApplication::processEvents();
    SaveArtefact(frame, "print_page_pane.png");
    // Every control fits the window's first size.
    QVERIFY2(!view->horizontalScrollBar()->isVisible(), "the page is wider than the window");
    QVERIFY2(!view->verticalScrollBar()->isVisible(), "the page is taller than the window");
  }
};

QTEST_MAIN(TestPrintPagePane)
#include "qtest_print_page_pane.moc"
