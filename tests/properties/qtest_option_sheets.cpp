// The three option sheets driven as the user drives them: what each page shows and takes, that
// only OK applies and only the pages that were shown, the refusals of the display sizes, the
// colour pages' reset, what the document hears after each sheet, and the File menu items.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "../app/app_test_support.h"
#include "app/main_frame.h"
#include "cards/update_notice.h"
#include "model/flow_groups.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "properties/option_sheets.h"
#include "properties/property_dialogs.h"
#include "property_test_support.h"

namespace {

// Shows each sheet the code under test runs, lets the script act on it and gives its result.
void Script(std::function<void(QDialog&)> act) {
  // The runner stays installed until the next call of Script or the test's cleanup, so one script
  // serves several sheets in a row. A QCOMPARE that fails inside the script returns from the
  // script alone: the dialog is still hidden and the test function carries on after the sheet.
  SetModalRunner([act](QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    // Key clicks, Tab and the focus checks need an active window. If the window does not become
    // active in time, the script is not run and the sheet counts as cancelled.
    if (!QTest::qWaitForWindowActive(&dialog)) return int(QDialog::Rejected);
    act(dialog);
    dialog.hide();
    // The dialog is shown without exec(), so its result is the one left by the button the script
    // pressed, through accept or reject. A script that presses nothing leaves the initial value,
    // which is Rejected.
    return dialog.result();
  });
}

// The controls carry their numeric id in decimal as object name. The search goes through the whole
// sheet and gives null when no widget of type W has that name. Some ids occur on two pages; for
// those, search from the page instead of the sheet.
template <class W = QLineEdit>
W* Control(QDialog& d, int id) {
  return d.findChild<W*>(QString::number(id));
}

void Press(QDialog& d, QDialogButtonBox::StandardButton which) {
  QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

void ShowPage(QDialog& d, int index) {
  // Pages are set up when they are first shown, so the events are run here before a script reads
  // or types into the page's controls.
  d.findChild<QTabWidget*>()->setCurrentIndex(index);
  QApplication::processEvents();
}

// Types into a field and leaves it with Tab, as the user does.
void Enter(QDialog& d, int id, const QString& text) {
  // Leaving the field is what makes the page read the text, hence the Tab. A refusal may still be
  // waiting in the event loop when this returns, so callers that look at messages or focus run the
  // events first. A missing control fails the test and returns from here, not from the calling
  // script.
  QLineEdit* edit = Control(d, id);
  QVERIFY2(edit, qPrintable(QString::number(id)));
  TypeInto(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Stands in for the colour dialog. An empty answer means Cancel. The answer is not used up, so it
// serves each later click until the test sets another; the colours the dialog was opened with
// collect in offered.
class ScriptedColour : public CColourChooser {
public:
  std::optional<COLORREF> ChooseColour(QWidget*, COLORREF initial) override {
    offered.push_back(initial);
    return answer;
  }
  std::optional<COLORREF> answer;
  std::vector<COLORREF> offered;
};

QString Shown(QDialog& d, int id) { return Control(d, id)->text(); }

// Clicks a check box or radio button on its box, as the user does (the widget may be wider
// than its box and text).
void Tick(QAbstractButton* button) {
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

}  // namespace

class TestOptionSheets : public QObject {
  Q_OBJECT
private slots:
  // The runner, the colour chooser and the preferences are shared by the whole process, and the
  // scripts hold references to locals of the test that installed them. Clearing all three after
  // each test, failed ones included, keeps one test's state out of the next.
  void cleanup() {
    SetModalRunner({});
    SetColourChooser(nullptr);
    Preferences() = CPreferences();
  }

  void programOptionsTellTheDocumentOnlyAfterOk() {
    PropertyTestBed bed;
    CTransytResult* result = bed.doc->GetCurrentTransytResult();
    QVERIFY(result);
    Preferences().AutoSaveDirectory = "/home/eng/recovery/";
    // Puts the three things a sheet can disturb back to a known state: the modified flag, the
    // results' up-to-date mark and the count of notices. Without this the effect of one sheet
    // could not be told from that of the sheet before.
    const auto fresh = [&] {
      bed.doc->SetModifiedFlag(false);
      result->SetUpToDate(true);
      bed.counter->notices = 0;
    };

    // Cancel drops what was typed; the document hears nothing.
    fresh();
    Script([](QDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Options"));
      QCOMPARE(d.findChild<QTabWidget*>()->tabText(0), QStringLiteral("TRANSYT Settings"));
      QCOMPARE(d.findChild<QTabWidget*>()->tabText(1), QStringLiteral("Current Program Settings"));
      ShowPage(d, 1);
      Enter(d, 1431, "/somewhere/else");
      Press(d, QDialogButtonBox::Cancel);
    });
    QCOMPARE(RunProgramOptions(bed.doc.get(), nullptr, nullptr), int(QDialog::Rejected));
    QCOMPARE(Preferences().AutoSaveDirectory, std::string("/home/eng/recovery/"));
    QVERIFY(!bed.doc->IsModified());
    QVERIFY(result->IsUpToDate());
    QCOMPARE(bed.counter->notices, 0);

    // OK without a change still counts as a change of the network's data.
    fresh();
    Script([](QDialog& d) { Press(d, QDialogButtonBox::Ok); });
    QCOMPARE(RunProgramOptions(bed.doc.get(), nullptr, nullptr), int(QDialog::Accepted));
    QVERIFY(bed.doc->IsModified());
    QVERIFY(!result->IsUpToDate());
    QCOMPARE(bed.counter->notices, 1);
    QCOMPARE(bed.counter->lastHint, unsigned(HintNetworkData));

    // Without a document the sheet applies its values and nothing is refreshed.
    Script([](QDialog& d) {
      ShowPage(d, 1);
      Enter(d, 1431, "/tmp/rec");
      Press(d, QDialogButtonBox::Ok);
    });
    RunProgramOptions(nullptr, nullptr, nullptr);
    QCOMPARE(Preferences().AutoSaveDirectory, std::string("/tmp/rec"));
  }

  void graphicsOptionsRedrawWhicheverButton() {
    PropertyTestBed bed;
    CTransytResult* result = bed.doc->GetCurrentTransytResult();
    // Both buttons must give the same outcome: exactly one notice, with the same hint as after
    // Program Options, but no modified flag and results that stay up to date. A change of display
    // therefore asks for neither a save nor a new run.
    for (auto button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
      bed.doc->SetModifiedFlag(false);
      result->SetUpToDate(true);
      bed.counter->notices = 0;
      Script([button](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Graphics Options"));
        Press(d, button);
      });
      RunGraphicsOptions(bed.doc.get(), nullptr);
      QCOMPARE(bed.counter->notices, 1);
      QCOMPARE(bed.counter->lastHint, unsigned(HintNetworkData));
      QVERIFY(!bed.doc->IsModified());
      QVERIFY(result->IsUpToDate());
    }
    // Default Options refresh nothing.
    bed.counter->notices = 0;
    Script([](QDialog& d) { Press(d, QDialogButtonBox::Ok); });
    // This call takes no document at all; the one in the test bed is open just to show that it
    // hears nothing.
    RunDefaultOptions(nullptr);
    QCOMPARE(bed.counter->notices, 0);
    QVERIFY(!bed.doc->IsModified());
  }

  void pagesNeverShownApplyNothing() {
    PropertyTestBed bed;
    Preferences().DefAuthor = "A. Engineer";
    Preferences().DefGridSize = 120;
    Script([](QDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Default Options For New Files"));
      // The runner hands over a plain QDialog, so the cast relies on RunDefaultOptions building
      // this very class. The casts in the other scripts rest on the same agreement between the Run
      // function and its sheet.
      auto* sheet = static_cast<CPreferencesDefaultsPropertySheet*>(&d);
      QVERIFY(sheet->m_pageNetwork->IsInitialised());
      QVERIFY(!sheet->m_pageAuthor->IsInitialised() && !sheet->m_pageGraphical->IsInitialised());
      // Changed elsewhere while the sheet is open: the unopened pages must not put it back.
      Preferences().DefAuthor = "Changed Meanwhile";
      // The grid size was 120 when the sheet opened. A page that wrote its values back without
      // having been shown would restore 120 on OK; the 150 set here has to survive. The author's
      // name is tested in the same way.
      Preferences().DefGridSize = 150;
      // Enter presses OK with the focus still in the field: its value counts.
      TypeInto(Control(d, 1547), "90");
      QTest::keyClick(Control(d, 1547), Qt::Key_Return);
      QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    QCOMPARE(RunDefaultOptions(nullptr), int(QDialog::Accepted));
    QCOMPARE(Preferences().DefCycleTime, 90);
    QCOMPARE(Preferences().DefAuthor, std::string("Changed Meanwhile"));
    QCOMPARE(Preferences().DefGridSize, 150);
  }

  void transytSettings() {
    PropertyTestBed bed;
    CPreferences& p = Preferences();
    // The version is stored as an index, not as the number of the release: 0 selects TRANSYT 10,
    // and choosing TRANSYT 12 below must store 2. ExeEdit, TempEdit, BrowseButton and
    // VersionButton take the same index.
    p.TranVersion = 0;
    p.TranV10Dir = "/opt/t10/";
    p.TranV11Dir = "/opt/t11/";
    p.TranV12Dir = "/opt/t12/";
    // This name differs in case from the Transyt.exe that versions 10 and 11 have by default, so
    // the check on Browse can tell that the stored name for version 12 was offered.
    p.TranV12ExeName = "transyt.exe";
    p.TranV10TempDir = "/var/t10/";
    p.TranV12TempDir = "";
    // The answer for the file prompt has to be queued before the sheet runs, because Browse asks
    // for it in the middle of the script.
    bed.prompts->fileNames.push_back(std::string("/usr/local/t12/new.exe"));
    Script([&bed](QDialog& d) {
      auto* page = static_cast<CPreferencesPropertySheet*>(&d)->m_pageTransyt;
      QCOMPARE(Shown(d, 1200), QStringLiteral("/opt/t10/Transyt.exe"));
      QVERIFY(Control<QRadioButton>(d, 1208)->isChecked());
      QVERIFY(!Control(d, 1205)->isEnabled());
      // Choosing TRANSYT 12 disables the other versions' controls; their texts stay.
      Tick(Control<QRadioButton>(d, 1211));
      for (int v : {0, 1}) {
        QVERIFY(!page->ExeEdit(v)->isEnabled() && !page->TempEdit(v)->isEnabled());
        QVERIFY(!page->BrowseButton(v)->isEnabled() && !page->VersionButton(v)->isChecked());
      }
      QCOMPARE(Shown(d, 1200), QStringLiteral("/opt/t10/Transyt.exe"));
      QVERIFY(Control(d, 1205)->isEnabled() && Control<QPushButton>(d, 1213)->isEnabled());
      // Temporary folders end with '/' once left; an empty one stays empty.
      Enter(d, 1215, "/tmp/t");
      QCOMPARE(Shown(d, 1215), QStringLiteral("/tmp/t/"));
      Enter(d, 1215, "/tmp/u/");
      QCOMPARE(Shown(d, 1215), QStringLiteral("/tmp/u/"));
      Enter(d, 1215, "");
      QCOMPARE(Shown(d, 1215), QString());
      Enter(d, 1215, "/tmp/t");
      // Browse starts from the settings, not from what was typed.
      Enter(d, 1205, "/elsewhere/other.exe");
      QTest::mouseClick(Control<QPushButton>(d, 1213), Qt::LeftButton);
      QCOMPARE(bed.prompts->openFolders.back(), std::string("/opt/t12/"));
      QCOMPARE(bed.prompts->openNames.back(), std::string("transyt.exe"));
      QCOMPARE(bed.prompts->dialogTitles.back(), std::string("Browse"));
      QCOMPARE(Shown(d, 1205), QStringLiteral("/usr/local/t12/new.exe"));
      SaveArtefact(&d, QStringLiteral("options_program_1.png"));
      Press(d, QDialogButtonBox::Ok);
    });
    RunProgramOptions(nullptr, nullptr, nullptr);
    QCOMPARE(p.TranVersion, 2);
    // The page shows folder and file name as one path and OK splits it after the last '/':
    // "/usr/local/t12/new.exe" becomes "/usr/local/t12/" and "new.exe". The path picked with
    // Browse has replaced the typed "/elsewhere/other.exe".
    QCOMPARE(p.TranV12Dir, std::string("/usr/local/t12/"));
    QCOMPARE(p.TranV12ExeName, std::string("new.exe"));
    QCOMPARE(p.TranV12TempDir, std::string("/tmp/t/"));
    // The disabled versions' paths are stored as shown.
    QCOMPARE(p.TranV10Dir + p.TranV10ExeName, std::string("/opt/t10/Transyt.exe"));
    QCOMPARE(p.TranV11Dir + p.TranV11ExeName, std::string("/opt/t11/Transyt.exe"));
    QCOMPARE(p.TranV10TempDir, std::string("/var/t10/"));
  }

  void currentProgramSettings() {
    PropertyTestBed bed;
    CPreferences& p = Preferences();
    // Each of these starts at the opposite of what the second script is to leave, so a control
    // that is not connected to its setting shows up as an unchanged value.
    p.IsMouseWheelZoomBackwards = 1;
    p.RunTransytAfterUndo = 0;
    p.KeepTransytInitialSettings = 1;
    p.BlankFileOnStartUp = 1;
    CUpdateNotificationChecker checker;
    // The daily frequency is set on the checker and not in the preferences, so a list that shows
    // "Daily" must have read the checker.
    checker.m_frequency = kCheckDaily;
    const std::time_t now = 1800000000;
    // A fixed clock makes the next check times exact: daily gives 1800000000 + 86400 = 1800086400,
    // and weekly 1800000000 + 604800 = 1800604800.
    checker.m_clock = [now] { return now; };
    bool persisted = false;
    checker.m_persist = [&persisted] { persisted = true; };

    // The frequency shown is the checker's; OK reschedules from now though nothing changed.
    Script([](QDialog& d) {
      ShowPage(d, 1);
      QCOMPARE(Control<QComboBox>(d, 1605)->currentText(), QStringLiteral("Daily"));
      QCOMPARE(Control<QComboBox>(d, 1605)->count(), 5);
      Press(d, QDialogButtonBox::Ok);
    });
    RunProgramOptions(nullptr, &checker, nullptr);
    QCOMPARE(checker.m_frequency, int(kCheckDaily));
    QVERIFY(checker.m_nextCheckTime && *checker.m_nextCheckTime == now + 86400);
    QCOMPARE(p.NextNotificationTime, FormatNotificationTime(now + 86400));
    QVERIFY(!persisted);  // the settings file is written at exit only

    Script([](QDialog& d) {
      ShowPage(d, 1);
      Enter(d, 1431, "/home/eng/rec");
      // These clicks toggle, so the result depends on the values set at the top of the test and
      // left alone by the first OK: the run after undo goes from 0 to 1, the other two boxes from
      // 1 to 0.
      Tick(Control<QCheckBox>(d, 1567));
      Tick(Control<QCheckBox>(d, 1686));
      Tick(Control<QCheckBox>(d, 1611));
      Tick(Control<QRadioButton>(d, 1647));
      auto* list = Control<QComboBox>(d, 1605);
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Down);  // Weekly
      SaveArtefact(&d, QStringLiteral("options_program_2.png"));
      Press(d, QDialogButtonBox::Ok);
    });
    RunProgramOptions(nullptr, &checker, nullptr);
    QCOMPARE(p.AutoSaveDirectory, std::string("/home/eng/rec"));  // as typed, no '/' added
    QCOMPARE(int(p.RunTransytAfterUndo), 1);
    QCOMPARE(int(p.KeepTransytInitialSettings), 0);
    QCOMPARE(int(p.BlankFileOnStartUp), 0);
    QCOMPARE(int(p.IsMouseWheelZoomBackwards), 0);
    QCOMPARE(checker.m_frequency, int(kCheckWeekly));
    QCOMPARE(p.NotificationFrequency, int(kCheckWeekly));
    QCOMPARE(p.NextNotificationTime, FormatNotificationTime(now + 604800));
  }

  void displaySizesAreJudgedByTheModel() {
    PropertyTestBed bed;
    Preferences().DefGridSize = 5;  // out of range already: shown, never judged unless changed
    Script([&bed](QDialog& d) {
      ShowPage(d, 2);
      QCOMPARE(Shown(d, 1558), QStringLiteral("4.5"));
      // A refused entry stays as typed, selected, and the working copy keeps its value; the
      // person types a good one over it.
      const struct {
        int id;
        const char* typed;
        const char* message;  // empty: accepted
        const char* shown;
      } cases[] = {
          {1558, "0.15", "Link text height must be in the range 1 to 20mm", "0.15"},
          {1558, "2", "", "2.0"},
          {1558, "20.04", "", "20.0"},  // further places rounded
          {1558, "20.05", "Link text height must be in the range 1 to 20mm", "20.05"},
          {1558, "20", "", "20.0"},
          {1557, "4.94", "Node diamter must be in the range 5 to 100mm", "4.94"},
          {1557, "5", "", "5.0"},
          {1556, "2.37", "", "2.4"},
          {1562, "letters", "Mean Max Queue Display Thickness (mm) must be a number in the range 1.0 to 100.0", "letters"},
          {1562, "2", "", "2.0"},
      };
      // The cases run in order on one open sheet, and each refused text is typed over by a later
      // case, so that OK can close the sheet at the end. Rounding to tenths comes before the range
      // check: 20.04 is above 20 as typed but is taken as 20.0, while 20.05 is refused.
      for (const auto& c : cases) {
        // The prompts keep all messages of the test, so the last one belongs to this case only if
        // the count has grown. Otherwise the case counts as accepted without a message.
        const std::size_t before = bed.prompts->messages.size();
        Enter(d, c.id, c.typed);
        // Gives a refusal the chance to show its message and bring the focus back before either is
        // checked.
        QApplication::processEvents();
        const std::string said = bed.prompts->messages.size() > before ? bed.prompts->messages.back() : "";
        QCOMPARE(QString::fromStdString(said), QString::fromUtf8(c.message));
        QCOMPARE(Shown(d, c.id), QString::fromUtf8(c.shown));
        if (*c.message) {
          QCOMPARE(QApplication::focusWidget(), Control(d, c.id));
          QCOMPARE(Control(d, c.id)->selectedText(), QString::fromUtf8(c.typed));
        }
      }
      // Leaving an edit without typing does nothing, even where the value would be refused.
      const std::size_t before = bed.prompts->messages.size();
      Control(d, 1559)->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(Control(d, 1559), Qt::Key_Tab);
      QCOMPARE(bed.prompts->messages.size(), before);
      QCOMPARE(Shown(d, 1559), QStringLiteral("0.5"));
      SaveArtefact(&d, QStringLiteral("options_defaults_3.png"));
      Press(d, QDialogButtonBox::Ok);
    });
    RunDefaultOptions(nullptr);
    const CPreferences& p = Preferences();
    // The sizes are shown in millimetres and stored as whole tenths: 20.0 is stored as 200, 5.0 as
    // 50, and 2.37, rounded to 2.4, as 24.
    QCOMPARE(p.DefLinkTextHeight, 200);
    QCOMPARE(p.DefNodeDiameter, 50);
    QCOMPARE(p.DefSharedLinkSeparation, 24);
    QCOMPARE(p.DefLinkMMQThickness, 20);
    QCOMPARE(p.DefGridSize, 5);
  }

  void networkAndAuthorDefaults() {
    PropertyTestBed bed;
    Preferences().DefAuthor = "A. Engineer";
    Script([&bed](QDialog& d) {
      QCOMPARE(Shown(d, 1555), QStringLiteral("5.75"));
      QVERIFY(Control<QRadioButton>(d, 1534)->isChecked());
      // Text that is no number, and a number a new network would refuse, are refused with their
      // messages; OK then keeps the sheet open; a good value typed over is taken.
      const struct {
        int id;
        const char* typed;
        const char* message;
        const char* good;
      } refusals[] = {
          {1547, "abc", "Network Cycle Time (sec) must be a whole number in the range 30 to 300", "90"},
          {1537, "-5", "Time period must be in the range 1 to 1200 seconds", "45"},
          {1552, "  12x", "100,000 x coefficient C must be a whole number in the range -9999 to 99999", "12"},
          {1548, "301", "Number of steps must be in the range 5 to 300, and not greater than the cycle time.", "45"},
      };
      // The order matters: the first case leaves the cycle time at 90, and the last one then
      // enters 45 steps, which may not exceed the cycle time. Each case must end with its good
      // value, or the bad one would keep the final OK from closing the sheet.
      for (const auto& r : refusals) {
        bed.prompts->messages.clear();
        Enter(d, r.id, r.typed);
        QApplication::processEvents();
        // The list was emptied just before, so comparing all of it also proves that leaving the
        // field gives one message and not two.
        QCOMPARE(bed.prompts->messages, std::vector<std::string>{r.message});
        QCOMPARE(Control(d, r.id)->selectedText(), Control(d, r.id)->text());
        Press(d, QDialogButtonBox::Ok);
        QApplication::processEvents();
        QVERIFY(d.isVisible());
        Enter(d, r.id, r.good);
      }
      // Unlike the millimetre fields of the display page, this one is not rewritten when it is
      // left. The rounding shows in the stored value only: 5.757 x 100 = 575.7, kept as 576.
      Enter(d, 1555, "5.757");
      QCOMPARE(Shown(d, 1555), QStringLiteral("5.757"));  // kept as typed
      Tick(Control<QRadioButton>(d, 1531));
      SaveArtefact(&d, QStringLiteral("options_defaults_1.png"));
      ShowPage(d, 1);
      QCOMPARE(Shown(d, 1563), QStringLiteral("A. Engineer"));
      Enter(d, 1563, "");
      Enter(d, 1565, "County Highways");
      auto* address = Control<QPlainTextEdit>(d, 1566);
      address->setFocus(Qt::MouseFocusReason);
      QTest::keyClicks(address, "1 High Street");
      // Return has to start a new line in the address and must not press OK, or the sheet would
      // close before "Northtown" is typed.
      QTest::keyClick(address, Qt::Key_Return);
      QTest::keyClicks(address, "Northtown");
      // A plain text edit takes Tab as a character unless told otherwise. Here it must leave the
      // box, as the address expected below has no tab at its end.
      QTest::keyClick(address, Qt::Key_Tab);
      SaveArtefact(&d, QStringLiteral("options_defaults_2.png"));
      Press(d, QDialogButtonBox::Ok);
    });
    RunDefaultOptions(nullptr);
    const CPreferences& p = Preferences();
    QCOMPARE(p.DefCycleTime, 90);
    QCOMPARE(p.DefTimePeriod, 45);
    QCOMPARE(p.DefFuelCoefficientC, 12);
    QCOMPARE(p.DefNumSteps, 45);
    QCOMPARE(p.DefPCULengthx100, 576);  // 5.757 rounded to its two places
    QCOMPARE(p.DefUseSpeeds, 1);
    QCOMPARE(p.DefAuthor, std::string());
    QCOMPARE(p.DefCompany, std::string("County Highways"));
    QCOMPARE(p.DefAddress, std::string("1 High Street\nNorthtown"));
  }

  void graphicsPagesColoursAndThicknesses() {
    PropertyTestBed bed;
    const CPreferences standard;
    CPreferences& p = Preferences();
    // Every colour of both pages off its standard value in the settings, so a reset shows.
    const COLORREF off = RGB(9, 9, 9);
    {
      // This sheet is never shown; it is built to read the lists of rows. Each row points to its
      // member of CPreferences, so the loop reaches every colour on both pages without naming any.
      // The casts give the two page types the common base that the braced list needs.
      CPreferencesGraphicsPropertySheet probe;
      for (CPreferencesColourPage* page : {static_cast<CPreferencesColourPage*>(probe.m_pageDisplay),
                                           static_cast<CPreferencesColourPage*>(probe.m_pageNetworkColours)})
        for (const CColourRow& row : page->Rows()) p.*row.colour = int(off);
    }
    p.DefStageDrawNonSignalledLinks = 1;
    // Thicknesses are stored in tenths of a millimetre, so 7 and 9 must appear as 0.7 and 0.9.
    p.DefLinkThickness = 7;
    p.DefNodeThickness = 9;
    auto* chooser = new ScriptedColour;
    // The chooser now belongs to the program; the plain pointer stays good for scripting answers
    // until cleanup removes it.
    SetColourChooser(std::unique_ptr<CColourChooser>(chooser));
    Script([&](QDialog& d) {
      auto* sheet = static_cast<CPreferencesGraphicsPropertySheet*>(&d);
      CPreferencesColourPage* pages[2] = {sheet->m_pageDisplay, sheet->m_pageNetworkColours};
      QCOMPARE(sheet->m_pageDisplay->Rows().size(), std::size_t(13));
      QCOMPARE(sheet->m_pageNetworkColours->Rows().size(), std::size_t(21));
      QCOMPARE(d.findChild<QTabWidget*>()->tabText(0), QStringLiteral("Current Display Settings 1"));
      // "Change...": Cancel keeps the colour; a choice shows at once.
      auto* swatch = d.findChild<CColourSwatch*>(QStringLiteral("1577"));
      QCOMPARE(swatch->Colour(), COLORREF(p.DefStageLinkRunningColour));
      // No answer has been set yet, so the chooser reports Cancel.
      QTest::mouseClick(Control<QPushButton>(d, 1578), Qt::LeftButton);
      QCOMPARE(swatch->Colour(), COLORREF(p.DefStageLinkRunningColour));
      chooser->answer = RGB(10, 20, 30);
      QTest::mouseClick(Control<QPushButton>(d, 1578), Qt::LeftButton);
      QCOMPARE(swatch->Colour(), RGB(10, 20, 30));
      // The dialog must open on the colour in force before the choice. The settings still hold
      // that colour, since a choice goes no further than the page's working copy until OK.
      QCOMPARE(chooser->offered.back(), COLORREF(p.DefStageLinkRunningColour));
      // Thicknesses: mm rounded to tenths, as the field's tool tip says; below 0 refused; an
      // untouched edit changes nothing.
      QCOMPARE(Shown(d, 1568), QStringLiteral("0.7"));
      QVERIFY(Control(d, 1568)->toolTip().contains(QStringLiteral("Kept to 1 decimal place: more are rounded")));
      Enter(d, 1568, "0.25");
      QCOMPARE(Shown(d, 1568), QStringLiteral("0.3"));
      bed.prompts->messages.clear();
      Enter(d, 1569, "-1.5");
      QApplication::processEvents();
      QCOMPARE(bed.prompts->messages, std::vector<std::string>{"Line thickness must be in the range 0 to 100mm"});
      QCOMPARE(Shown(d, 1569), QStringLiteral("-1.5"));
      Enter(d, 1569, "0");
      QCOMPARE(Shown(d, 1569), QStringLiteral("0.0"));
      Control(d, 1576)->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(Control(d, 1576), Qt::Key_Tab);
      QCOMPARE(Shown(d, 1576), QStringLiteral("0.9"));
      Tick(Control<QCheckBox>(d, 1598));  // Show running links: off

      // Every colour of both pages away from the standard, then the reset: No keeps them.
      for (int index : {0, 1}) {
        ShowPage(d, index);
        CPreferencesColourPage* page = pages[index];
        for (std::size_t i = 0; i < page->Rows().size(); ++i) {
          // The last part of the colour is the row's index, so each row gets its own value and a
          // button that changes another row's colour would be caught.
          chooser->answer = RGB(1, 2, int(i));
          QTest::mouseClick(page->findChild<QPushButton*>(QString::number(page->Rows()[i].buttonId)), Qt::LeftButton);
        }
        const int reset = index == 0 ? int(CPreferencesPageCurrentDisplaySettings::IdReset)
                                     : int(CPreferencesPageCurrentNetworkColours::IdReset);
        // Ids are unique within a page only (1591 is a "Change..." on one, the reset on the other).
        auto* resetButton = page->findChild<QPushButton*>(QString::number(reset));
        bed.prompts->yesNo = {false};
        QTest::mouseClick(resetButton, Qt::LeftButton);
        QCOMPARE(bed.prompts->questions.back(), std::string(CPreferencesColourPage::kResetQuestion));
        for (std::size_t i = 0; i < page->Rows().size(); ++i)
          QCOMPARE(page->Working().*page->Rows()[i].colour, int(RGB(1, 2, int(i))));
        bed.prompts->yesNo = {true};
        QTest::mouseClick(resetButton, Qt::LeftButton);
        for (std::size_t i = 0; i < page->Rows().size(); ++i) {
          const CColourRow& row = page->Rows()[i];
          QCOMPARE(page->Working().*row.colour, standard.*row.colour);
          // Both the working copy and the swatch are checked, as a reset could change one and
          // leave the other stale.
          QCOMPARE(d.findChild<CColourSwatch*>(QString::number(row.swatchId))->Colour(), COLORREF(standard.*row.colour));
        }
        SaveArtefact(&d, QStringLiteral("options_graphics_%1.png").arg(index + 1));
      }
      // Two pages, each asked once with No and once with Yes, make four questions, and all of them
      // must have No as the default button.
      QCOMPARE(bed.prompts->defaultNoQuestions, 4);
      // The reset leaves the thicknesses and the "Show" boxes.
      QCOMPARE(Shown(d, 1568), QStringLiteral("0.3"));
      QVERIFY(Control<QCheckBox>(d, 1587)->isChecked());
      QVERIFY(!Control<QCheckBox>(d, 1598)->isChecked());
      // Until OK the settings hold the old colours.
      for (CPreferencesColourPage* page : pages)
        for (const CColourRow& row : page->Rows()) QCOMPARE(p.*row.colour, int(off));
      Press(d, QDialogButtonBox::Ok);
    });
    RunGraphicsOptions(nullptr, nullptr);
    {
      CPreferencesGraphicsPropertySheet probe;
      for (CPreferencesColourPage* page : {static_cast<CPreferencesColourPage*>(probe.m_pageDisplay),
                                           static_cast<CPreferencesColourPage*>(probe.m_pageNetworkColours)})
        for (const CColourRow& row : page->Rows()) QCOMPARE(p.*row.colour, standard.*row.colour);
    }
    // The typed 0.25 was rounded to 0.3 and is stored as 3; the node thickness, left without
    // typing, keeps its 9.
    QCOMPARE(p.DefLinkThickness, 3);
    QCOMPARE(p.DefLinkConnectorThickness, 0);
    QCOMPARE(p.DefNodeThickness, 9);
    QCOMPARE(int(p.DefStageSequenceDrawRunningLinks), 0);
    QCOMPARE(int(p.DefStageDrawNonSignalledLinks), 1);
  }

  void resetReachesTheSettingsOnlyWithOk() {
    PropertyTestBed bed;
    Preferences().DefNodeColour = int(RGB(9, 9, 9));
    Preferences().InFlowColour = int(RGB(9, 9, 9));
    Script([&bed](QDialog& d) {
      auto* sheet = static_cast<CPreferencesGraphicsPropertySheet*>(&d);
      bed.prompts->yesNo = {true, true};
      QTest::mouseClick(sheet->m_pageDisplay->findChild<QPushButton*>("1592"), Qt::LeftButton);
      ShowPage(d, 1);
      QTest::mouseClick(sheet->m_pageNetworkColours->findChild<QPushButton*>("1591"), Qt::LeftButton);
      // Both resets must really have been confirmed. Otherwise the old colours found after Cancel
      // would prove nothing, since an unpressed button leaves them as well.
      QCOMPARE(bed.prompts->questions.size(), std::size_t(2));
      Press(d, QDialogButtonBox::Cancel);
    });
    RunGraphicsOptions(nullptr, nullptr);
    QCOMPARE(Preferences().DefNodeColour, int(RGB(9, 9, 9)));
    QCOMPARE(Preferences().InFlowColour, int(RGB(9, 9, 9)));
  }

  void fileMenuOpensTheThreeSheets() {
    auto t = MakeTestServices();
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    QMenu* file = app.MainFrame()->FileMenu();
    QStringList titles;
    Script([&titles](QDialog& d) {
      titles << d.windowTitle();
      // Cancel closes each sheet without applying anything, so the three can be opened one after
      // another from the same settings.
      Press(d, QDialogButtonBox::Cancel);
    });
    for (const char* item : {"Program Options...", "Default Options...", "Graphics Options..."}) {
      QAction* action = nullptr;
      for (QAction* a : file->actions())
        if (a->text().remove(QLatin1Char('&')) == QString::fromUtf8(item)) action = a;
      QVERIFY2(action && action->isEnabled(), item);
      // The trigger returns after the sheet has been run and closed by the script, so the titles
      // collect in the order of the menu items above.
      action->trigger();
    }
    QCOMPARE(titles, (QStringList{"Options", "Default Options For New Files", "Graphics Options"}));
  }
};

QTEST_MAIN(TestOptionSheets)
#include "qtest_option_sheets.moc"
