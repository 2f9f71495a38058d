// The property sheet kit driven with keys and clicks on a page of real link setters: commits
// on Tab, refusals drawn red with the model's message afterwards, Esc, page changes refused
// while a refused value is focused, silent offers to other windows, a page gone while its
// refusal waits to be shown, the page set and combos.
#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QMainWindow>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "properties/kelvor_properties_view.h"
#include "properties/kelvor_property_page.h"
#include "properties/typed_fields.h"
#include "property_test_support.h"

namespace {

enum { IdQueueLimit = 2001, IdStopWeight = 2002, IdDispersion = 2003, IdDescription = 2004 };

// A page of the selected link's values through the link's own validating setters.
class CTestLinkPage : public TKelvorObjectPage<CKelvorLink> {
public:
  CTestLinkPage() : TKelvorObjectPage(901, QStringLiteral("Link")) {
    AddField<int>(IdQueueLimit, CFieldReading::Int(0, 200), &CKelvorLink::GetQueueLimit,
                  [](CKelvorLink& l, int v) { l.SetQueueLimit(v, true); }, "Edit Link Queue Limit");
    AddField<int>(IdStopWeight, CFieldReading::Int(-9999, 99999), &CKelvorLink::GetStopWeight,
                  [](CKelvorLink& l, int v) { l.SetStopWeight(v, true); }, "Edit Link Stop Weight");
    AddField<int>(IdDispersion, CFieldReading::Combo(-9999, 99999), &CKelvorLink::GetPlatoonDispersionFactor,
                  [](CKelvorLink& l, int v) { l.SetPlatoonDispersionFactor(v, true); },
                  "Edit Link Platoon Dispersion Factor");
    AddField<std::string>(IdDescription, CFieldReading::Text(kelvor::CTextRule::Lines()), &CKelvorLink::GetDescription,
                          [](CKelvorLink& l, std::string v) { l.SetDescription(v); }, "Edit Link Notes");
  }
  CKelvorLink* FindObject() const override {
    CKelvorDoc* doc = GetDocument();
    return doc ? doc->GetDocData().GetSelectedLink() : nullptr;
  }
  void UpdateControls() override {
    ++loads;
    CKelvorPropertyPage::UpdateControls();
  }
  QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(FindControl(id)); }
  int loads = 0;

protected:
  void BuildControls() override {
    AddEditRow(IdQueueLimit, QStringLiteral("Queue Limit"), QStringLiteral("pcu"));
    AddEditRow(IdStopWeight, QStringLiteral("Stop Weight"), QStringLiteral("%"));
    AddComboRow(IdDispersion, QStringLiteral("Platoon Dispersion"),
                {{QStringLiteral("Heavy impedance"), 50}, {QStringLiteral("Moderate"), 35}, {QStringLiteral("Light"), 25}});
    AddMultiLineRow(IdDescription, QStringLiteral("Notes"))->setFixedHeight(60);
  }
};

class CPlainPage : public CKelvorPropertyPage {
public:
  explicit CPlainPage(int n) : CKelvorPropertyPage(910 + n, QStringLiteral("Page %1").arg(n)) {}

protected:
  void BuildControls() override { AddEditRow(3000 + GetTemplateId(), QStringLiteral("Value")); }
};

class CTestSheet : public CKelvorPropertySheet {
public:
  explicit CTestSheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
    AddPage(&link);
    for (CPlainPage& p : plain) AddPage(&p);
  }
  void UpdatePageSet() override {
    for (int i = 0; i < 4; ++i) ShowPage(&plain[i], show[i]);
  }
  CTestLinkPage link;
  CPlainPage plain[4] = {CPlainPage(2), CPlainPage(3), CPlainPage(4), CPlainPage(5)};
  bool show[4] = {true, true, true, true};
};

class CTestLinkPane : public CKelvorPropertiesView {
public:
  CTestLinkPane() { SetSheet(sheet = new CTestSheet(this)); }
  int GetViewType() const override { return 90; }
  unsigned GetRefreshHints() const override { return HintNetworkData | HintLinkSelection; }
  void RefreshSheet() override {
    CKelvorDoc* doc = GetSheet()->GetDocument();
    if (doc && doc->GetDocData().GetSelectedLink()) GetSheet()->RefreshPages();
  }
  CTestSheet* sheet;
};

struct KitBed : PropertyTestBed {
  CTestLinkPane* pane = new CTestLinkPane;
  bool shown = false;

  explicit KitBed(std::unique_ptr<FakePrompts> fake = nullptr) : PropertyTestBed(nullptr, std::move(fake)) {
    CKelvorNetwork& net = doc->GetNetwork();
    CKelvorNode* node = net.GetNodes()->AddNode(1, NodeTypeSignalled);
    CMasterLink* link = net.GetLinks()->CreateMajorLink(10);
    node->GetLinksAtNode()->AddLink(link);
    link->SetQueueLimit(20, false);
    doc->GetDocData().SelectLinkObject(link);
    doc->SetModifiedFlag(false);
    shown = Show(pane);
  }
  CKelvorLink* Link() const { return doc->GetDocData().GetSelectedLink(); }
  CTestLinkPage& Page() const { return pane->sheet->link; }
  QLineEdit* QueueLimit() const { return Page().Edit(IdQueueLimit); }
  QLineEdit* StopWeight() const { return Page().Edit(IdStopWeight); }
  int Tab() const { return pane->sheet->GetActiveIndex(); }
};

// Shows each message in an event loop of its own, as a message box does: a window closed just
// before goes (is deleted) while the message is up.
class CLoopingPrompts : public FakePrompts {
public:
  void ShowMessage(const std::string& text) override {
    FakePrompts::ShowMessage(text);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

}  // namespace

class TestPropertyKit : public QObject {
  Q_OBJECT
private slots:
  void typedValueAndTabCommitsOneUndoStep() {
    KitBed b;
    QVERIFY(b.shown);
    QCOMPARE(b.QueueLimit()->text(), QStringLiteral("20"));
    TypeInto(b.QueueLimit(), "150");
    QVERIFY(IsRed(b.QueueLimit()));
    QTest::keyClick(b.QueueLimit(), Qt::Key_Tab);
    QCOMPARE(b.Link()->GetQueueLimit(), 150);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Queue Limit"));
    QVERIFY(!b.doc->HasPendingCheckpoint());
    QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData));
    QVERIFY(b.doc->IsModified());
    QVERIFY(IsBlack(b.QueueLimit()));
    QVERIFY(!b.QueueLimit()->isModified());
    QCOMPARE(QApplication::focusWidget(), b.StopWeight());
    QApplication::processEvents();
    QVERIFY(b.prompts->messages.empty());
  }

  void refusedValueStaysRedAndTheMessageFollows() {
    KitBed b;
    QVERIFY(b.shown);
    TypeInto(b.QueueLimit(), "201");
    QTest::keyClick(b.QueueLimit(), Qt::Key_Tab);
    QCOMPARE(b.Link()->GetQueueLimit(), 20);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    QVERIFY(!b.doc->HasPendingCheckpoint());
    QCOMPARE(b.counter->notices, 0);
    // Not inside the focus change: the message comes once the event is handled.
    QVERIFY(b.prompts->messages.empty());
    QVERIFY(b.Page().m_bErrorPending);
    QApplication::processEvents();
    QCOMPARE(b.LastMessage(), std::string("Queue limit must be in the range 0 to 200"));
    QCOMPARE(b.prompts->messages.size(), std::size_t(1));
    QVERIFY(!b.Page().m_bErrorPending);
    QCOMPARE(QApplication::focusWidget(), b.QueueLimit());
    QVERIFY(!b.QueueLimit()->hasSelectedText());
    QCOMPARE(b.QueueLimit()->text(), QStringLiteral("201"));
    QVERIFY(IsRed(b.QueueLimit()));
    SaveArtefact(b.paneFrame, "property_kit_refused.png");

    // Esc: the committed value back, black, all selected; nothing else happens.
    QTest::keyClick(b.QueueLimit(), Qt::Key_Escape);
    QCOMPARE(b.QueueLimit()->text(), QStringLiteral("20"));
    QVERIFY(IsBlack(b.QueueLimit()));
    QCOMPARE(b.QueueLimit()->selectedText(), QStringLiteral("20"));
    QVERIFY(b.pane->isVisible());
    QTest::keyClick(b.QueueLimit(), Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(b.prompts->messages.size(), std::size_t(1));
    QCOMPARE(b.doc->CountUndoSteps(), 0);
  }

  // A refused value's message is queued; the page may go before it is shown or while it shows.
  void pageGoneWhileItsRefusalWaits() {
    struct Case {
      const char* name;
      bool deleteOutright;  // the pane deleted at once (no message), else its window closed
    };
    for (const Case& c : {Case{"window closed", false}, Case{"pane deleted", true}}) {
      auto looping = std::make_unique<CLoopingPrompts>();
      CLoopingPrompts* prompts = looping.get();
      KitBed b(std::move(looping));
      QVERIFY2(b.shown, c.name);
      TypeInto(b.QueueLimit(), "201");
      QTest::keyClick(b.QueueLimit(), Qt::Key_Tab);
      QVERIFY2(b.Page().m_bErrorPending, c.name);
      QVERIFY2(prompts->messages.empty(), c.name);
      const QPointer<QWidget> page(&b.Page()), frame(b.paneFrame);
      if (c.deleteOutright) delete b.pane;
      else b.paneFrame->close();  // deleted later, as the window's close button leaves it
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY2(!page, c.name);
      if (c.deleteOutright) {
        QVERIFY2(prompts->messages.empty(), c.name);
        QVERIFY2(frame, c.name);
      } else {
        // Shown while the page stood; it went during the message.
        QCOMPARE(prompts->messages, std::vector<std::string>{"Queue limit must be in the range 0 to 200"});
        QVERIFY2(!frame, c.name);
      }
      QCOMPARE(b.Link()->GetQueueLimit(), 20);
      QCOMPARE(b.doc->CountUndoSteps(), 0);
      QVERIFY2(!b.doc->HasPendingCheckpoint(), c.name);

      // The program goes on: the other window takes the focus and typing.
      b.area->setActiveSubWindow(b.otherFrame);
      b.other->setFocus(Qt::MouseFocusReason);
      QTest::keyClicks(b.other, "ok");
      QCOMPARE(b.other->text(), QStringLiteral("ok"));
    }
  }

  void equalValueTakesNoStepAndSendsNoNotice() {
    KitBed b;
    QVERIFY(b.shown);
    TypeInto(b.QueueLimit(), "020");
    QVERIFY(IsRed(b.QueueLimit()));
    QTest::keyClick(b.QueueLimit(), Qt::Key_Tab);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    QCOMPARE(b.counter->notices, 0);
    QVERIFY(!b.doc->IsModified());
    QCOMPARE(b.QueueLimit()->text(), QStringLiteral("20"));  // the model's form
    QVERIFY(IsBlack(b.QueueLimit()));
    // A number too big for any int no longer wraps round to a small one: it is refused as no
    // number the field holds, with the field's name and range, and the text selected.
    TypeInto(b.QueueLimit(), "4294967297");
    QTest::keyClick(b.QueueLimit(), Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(b.Link()->GetQueueLimit(), 20);
    QCOMPARE(b.LastMessage(), std::string("Queue Limit must be a whole number in the range 0 to 200"));
    QCOMPARE(QApplication::focusWidget(), b.QueueLimit());
    QCOMPARE(b.QueueLimit()->selectedText(), QStringLiteral("4294967297"));
    // A number the model refuses leaves the caret at the end of the text.
    TypeInto(b.QueueLimit(), "201");
    QTest::keyClick(b.QueueLimit(), Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(b.LastMessage(), std::string("Queue limit must be in the range 0 to 200"));
    QVERIFY(!b.QueueLimit()->hasSelectedText());
    QCOMPARE(b.QueueLimit()->cursorPosition(), 3);
  }

  void refusedValueBlocksThePageChange() {
    KitBed b;
    QVERIFY(b.shown);
    QTabBar* tabs = b.pane->sheet->GetTabBar();
    TypeInto(b.QueueLimit(), "-1");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(b.Tab(), 0);
    QCOMPARE(tabs->currentIndex(), 0);
    QApplication::processEvents();
    QCOMPARE(b.LastMessage(), std::string("Queue limit must be in the range 0 to 200"));
    QCOMPARE(QApplication::focusWidget(), b.QueueLimit());

    // The keyboard's page change and the page command are refused alike.
    QTest::keyClick(b.QueueLimit(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(b.Tab(), 0);
    QApplication::processEvents();
    QCOMPARE(b.prompts->messages.size(), std::size_t(2));
    QVERIFY(!b.pane->sheet->SetActivePage(3));
    QCOMPARE(b.Tab(), 0);
    // While a refusal waits to be shown, no page change is let through either.
    QVERIFY(!b.pane->sheet->SetActivePage(2));
    QApplication::processEvents();
    QCOMPARE(b.prompts->messages.size(), std::size_t(3));
    QCOMPARE(b.Link()->GetQueueLimit(), 20);

    // An accepted value is committed by the page change itself.
    TypeInto(b.QueueLimit(), "35");
    QTest::keyClick(b.QueueLimit(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(b.Tab(), 1);
    QCOMPARE(b.Link()->GetQueueLimit(), 35);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(b.Tab(), 0);
  }

  void focusToAnotherWindowOffersSilently() {
    KitBed b;
    QVERIFY(b.shown);
    TypeInto(b.QueueLimit(), "999");
    b.area->setActiveSubWindow(b.otherFrame);
    b.other->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), b.other);
    QVERIFY(b.prompts->messages.empty());
    QVERIFY(!b.Page().m_bErrorPending);
    QCOMPARE(b.QueueLimit()->text(), QStringLiteral("999"));
    QVERIFY(IsRed(b.QueueLimit()));
    QCOMPARE(b.Link()->GetQueueLimit(), 20);
    QCOMPARE(b.Page().m_pendingError, std::string("Queue limit must be in the range 0 to 200"));

    // Coming back puts the focus in the field being edited.
    b.area->setActiveSubWindow(b.paneFrame);
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), b.QueueLimit());
    QCOMPARE(b.pane->GetRememberedFocus(), b.QueueLimit());

    // An accepted value goes in on the way out, without a word either.
    TypeInto(b.QueueLimit(), "60");
    b.area->setActiveSubWindow(b.otherFrame);
    b.other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(b.Link()->GetQueueLimit(), 60);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QVERIFY(b.prompts->messages.empty());
  }

  void aFloatingDockBelongsToItsWindow() {
    QMdiArea area;
    auto* inner = new QMainWindow;
    auto* dock = new QDockWidget(inner);
    auto* field = new QLineEdit;
    dock->setWidget(field);
    inner->addDockWidget(Qt::LeftDockWidgetArea, dock);
    QMdiSubWindow* frame = area.addSubWindow(inner);
    dock->setFloating(true);
    QCOMPARE(GetPropertyFrame(field), frame);
    QCOMPARE(GetPropertyFrame(inner), frame);
    QCOMPARE(GetPropertyFrame(&area), nullptr);
  }

  void hiddenPageComesBackAsTheLastTab() {
    KitBed b;
    QVERIFY(b.shown);
    CTestSheet* sheet = b.pane->sheet;
    QCOMPARE(sheet->GetPageIndex(&sheet->plain[1]), 2);
    sheet->show[1] = false;
    sheet->RefreshPages();
    QCOMPARE(sheet->GetTabBar()->count(), 4);
    QCOMPARE(sheet->GetPageIndex(&sheet->plain[1]), -1);
    sheet->show[1] = true;
    sheet->RefreshPages();
    QCOMPARE(sheet->GetPageIndex(&sheet->plain[1]), 4);
    QCOMPARE(sheet->GetTabBar()->tabText(4), QStringLiteral("Page 3"));
    QCOMPARE(sheet->GetTabBar()->tabText(2), QStringLiteral("Page 4"));
    // Shown again, the page is made afresh when it is chosen.
    QVERIFY(!sheet->plain[1].m_bInitialised);
    QVERIFY(sheet->SetActivePage(4));
    QVERIFY(sheet->plain[1].m_bInitialised);
    QCOMPARE(sheet->GetActivePage(), &sheet->plain[1]);

    // Hiding the page on show moves the sheet to another one.
    sheet->show[1] = false;
    sheet->RefreshPages();
    QVERIFY(sheet->GetActivePage() != &sheet->plain[1]);
    QVERIFY(sheet->GetActivePage() != nullptr);
  }

  void comboTakesTheEntryItNamesElseTheNumber() {
    KitBed b;
    QVERIFY(b.shown);
    auto* combo = qobject_cast<CDmvPropertyComboCtrl*>(b.Page().FindControl(IdDispersion));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("0"));
    TypeInto(combo->lineEdit(), "Moderate");
    QVERIFY(combo->IsChanged());
    QVERIFY(IsRed(combo->lineEdit()));
    QTest::keyClick(combo, Qt::Key_Tab);
    QCOMPARE(b.Link()->GetPlatoonDispersionFactor(), 35);
    QCOMPARE(combo->currentText(), QStringLiteral("Moderate"));
    QVERIFY(!combo->IsChanged());
    QVERIFY(IsBlack(combo->lineEdit()));

    TypeInto(combo->lineEdit(), "40");
    QTest::keyClick(combo, Qt::Key_Tab);
    QCOMPARE(b.Link()->GetPlatoonDispersionFactor(), 40);
    QCOMPARE(combo->currentText(), QStringLiteral("40"));

    // An entry's text differing only in case names no entry, and it is no number: refused with
    // the field's name and range; Esc puts the committed text back.
    TypeInto(combo->lineEdit(), "light");
    QTest::keyClick(combo, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(b.Link()->GetPlatoonDispersionFactor(), 40);
    QCOMPARE(b.LastMessage(), std::string("Platoon Dispersion must be a whole number in the range -9999 to 99999"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
    QCOMPARE(combo->currentText(), QStringLiteral("40"));

    // A choice from the list counts as a change too.
    combo->setFocus();
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QVERIFY(combo->IsChanged());
    QTest::keyClick(combo, Qt::Key_Tab);
    QCOMPARE(b.Link()->GetPlatoonDispersionFactor(), 50);
    QCOMPARE(b.doc->CountUndoSteps(), 3);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Platoon Dispersion Factor"));
  }

  void multiLineNotesCommitAndRestore() {
    KitBed b;
    QVERIFY(b.shown);
    auto* notes = qobject_cast<CDmvMultiLineEditCtrl*>(b.Page().FindControl(IdDescription));
    QVERIFY(notes);
    notes->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(notes, "Bus lane");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "from 7 to 10");
    QVERIFY(IsRed(notes));
    QTest::keyClick(notes, Qt::Key_Escape);
    QCOMPARE(notes->toPlainText(), QString());
    QVERIFY(IsBlack(notes));
    QTest::keyClicks(notes, "Bus lane");
    QTest::keyClick(notes, Qt::Key_Tab);
    QCOMPARE(b.Link()->GetDescription(), std::string("Bus lane"));
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Notes"));
    QVERIFY(IsBlack(notes));
  }

  // A text longer than a field lays out quickly (a card file may hold one of megabytes): the
  // field shows its ends at once, leaving it untouched writes nothing, and an edit at either end
  // reaches the whole text; Esc takes the field back to the whole text as committed.
  void textLongerThanTheFieldShowsIsEditedWhole() {
    KitBed b;
    QVERIFY(b.shown);
    std::string notes = "Bus lane";
    while (notes.size() < (10u << 20)) notes += " from 7 to 10, northbound, school days only;";
    notes += " END";
    b.Link()->SetDescription(notes);
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    auto* field = qobject_cast<CDmvMultiLineEditCtrl*>(b.Page().FindControl(IdDescription));
    QVERIFY(field);
    QVERIFY(IsFieldTextWindowed(field));
    QVERIFY(!field->isReadOnly());
    QVERIFY(field->toPlainText().size() < 2000);
    QVERIFY(field->toPlainText().startsWith(QStringLiteral("Bus lane from 7")));
    QVERIFY(field->toPlainText().endsWith(QStringLiteral("school days only; END")));
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(b.Link()->GetDescription(), notes);
    QCOMPARE(b.doc->CountUndoSteps(), 0);

    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, "!");
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(field, ">");
    QVERIFY(IsRed(field));
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(b.Link()->GetDescription(), ">" + notes + "!");
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Notes"));

    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, "typed then taken back");
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(FieldText(field), ">" + notes + "!");
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(b.Link()->GetDescription(), ">" + notes + "!");
    QCOMPARE(b.doc->CountUndoSteps(), 1);

    b.Link()->SetDescription("Bus lane");
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(!IsFieldTextWindowed(field));
    QCOMPARE(field->toPlainText(), QStringLiteral("Bus lane"));
  }

  void onlyThePanesHintBitsReload() {
    KitBed b;
    QVERIFY(b.shown);
    const int loads = b.Page().loads;
    b.doc->UpdateAllViewsWithHint(nullptr, HintNodeSelection | HintLabelSelection | HintGeometry);
    QCOMPARE(b.Page().loads, loads);
    // A value changed elsewhere shows once a notice with the pane's bit comes.
    b.Link()->SetQueueLimit(77, false);
    QCOMPARE(b.QueueLimit()->text(), QStringLiteral("20"));
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(b.Page().loads, loads + 1);
    QCOMPARE(b.QueueLimit()->text(), QStringLiteral("77"));
    // Without a selected link the page keeps what it showed.
    b.doc->SelectLink(nullptr);
    QCOMPARE(b.Page().loads, loads + 1);
    QCOMPARE(b.QueueLimit()->text(), QStringLiteral("77"));
  }
};

QTEST_MAIN(TestPropertyKit)
#include "qtest_property_kit.moc"
