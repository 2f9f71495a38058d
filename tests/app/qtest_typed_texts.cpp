// Every free-text field of the program's panes, pages, windows, dialogs and option sheets, found
// through the fields' own declarations (DeclareFreeTextField, typed_fields.h): for each, texts a
// person types or pastes are committed as a person commits them (Tab out of the field, OK in a
// dialog), and then the document holds exactly what was entered, read back through an Undo and a
// Redo (which load the document from its file form) or, for a setting, by opening its sheet again;
// or the field refused the text and said why, naming its limit, and nothing changed.
//
//   letters of Western European languages, typed: held as typed;
//   a letter no document can store (Ł), typed and pasted: refused, named;
//   a line break pasted: refused in a one-line field, held in a field of lines;
//   blanks around a text: held, or trimmed where the model trims (a label), and shown so;
//   a field with a limit: typing stops at it, saying so; a paste one character over is refused;
//   a field of any length: a pasted text of 1 MB is held whole;
//   a text longer than the field shows: typed at its end and at its start, held whole.
//
// The program runs offscreen on the user guide's example network. The output ends with the number
// of fields.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "document/document_commands.h"
#include "document/multi_view.h"
#include "document/multi_view_splitter.h"
#include "graphs/td_route_definition_view.h"
#include "layout/network_layout_frame.h"
#include "layout/network_layout_view.h"
#include "menu_test_support.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/links.h"
#include "platform/text_encoding.h"
#include "printing/print_pages.h"
#include "properties/kelvor_property_page.h"
#include "properties/link_text_formats_dlg.h"
#include "properties/property_dialogs.h"
#include "properties/property_kit.h"
#include "properties/typed_fields.h"
#include "reportbuilder/report_builder_frame.h"
#include "reportbuilder/report_builder_view.h"
#include "undo_test_support.h"

namespace {

const char* const kExampleNetwork = KELVOR_TEST_DATA "/../../docs/user-guide/example/small-town.kvr";

void Settle() {
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// A text of the given length whose places are told apart (so that a cut or a shift shows), with
// no blank a model might trim where it is cut.
std::string Numbered(std::size_t length, const char* lead) {
  std::string text = lead;
  while (text.size() < length) text += "," + std::to_string(text.size());
  text.resize(length);
  return text;
}

// Types the text as keys: letters beyond ASCII come as keys with that text, as a keyboard of
// their language gives them.
void TypeText(QWidget* field, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 32 && c.unicode() < 127) QTest::keyClick(field, char(c.unicode()));
    else QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

bool IsTyping(const QWidget* field) {
  if (!field->isVisible() || !field->isEnabled()) return false;
  if (const auto* line = qobject_cast<const QLineEdit*>(field)) return !line->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return !plain->isReadOnly();
  return false;
}

// The free-text fields under a widget that take typing now, in the order they were made.
std::vector<QWidget*> FreeTextFieldsIn(QWidget* root) {
  std::vector<QWidget*> fields;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (TextRuleOf(w) && IsTyping(w)) fields.push_back(w);
  return fields;
}

// Where fields are met: a window part that stays open (a pane's page, a view), or a dialog that
// opens for each attempt (Run calls the trigger with a modal runner that hands it over).
struct CPlace {
  CPlace(QString placeName, bool isDialog, bool ofDocument, std::function<QWidget*()> opener)
      : name(std::move(placeName)), dialog(isDialog), document(ofDocument), open(std::move(opener)) {}
  QString name;
  bool dialog = false;
  bool document = true;  // the fields edit the document (else settings)
  bool steps = true;     // an edit is an undo step (a report fragment's name is none)
  bool stepOnOk = false; // every OK is a step, the text changed or not (a route's Rename)
  // How a person leaves the field; Tab when none.
  std::function<void(QWidget*)> leave;
  // Shows the place and answers its root widget (a window part); opens the dialog (a dialog).
  std::function<QWidget*()> open;
  // What a person does in a dialog before its fields take typing (a tab chosen, an entry made).
  std::function<void(QDialog&)> prepare;
};

class TypedTextsTest : public QObject {
  Q_OBJECT

private:
  UndoApp m_app;
  int m_covered = 0;
  std::vector<std::string> m_names;
  std::set<std::type_index> m_dialogsSeen;
  std::set<const QWidget*> m_seen;  // the fields of windows driven

  CKelvorDoc* Doc() const { return m_app.Doc(); }
  // The undo step the next Undo takes back: another one after an edit that took a step. (Counts
  // would not do: the list keeps only so many steps.)
  const void* Newest() const { return Doc()->GetCurrentCheckpoint(); }
  FakePrompts& Prompts() const { return m_app.Prompts(); }
  CMainFrame* Main() const { return m_app.app->MainFrame(); }

  void Choose(const QStringList& path) {
    QVERIFY2(menu_test::Choose(*Main(), path), qPrintable(path.join(QStringLiteral(" > ")) + " is not offered"));
    Settle();
  }

  CNetworkLayoutMainFrame* LayoutFrame() const {
    auto* view = Doc()->FindView(CNetworkLayoutMainFrame::kViewType, -1);
    for (QWidget* w = view; w; w = w->parentWidget())
      if (auto* frame = dynamic_cast<CNetworkLayoutMainFrame*>(w)) return frame;
    return nullptr;
  }

  // The page of a kit sheet under the root with the caption, made the shown one.
  static QWidget* SheetPage(QWidget* root, const QString& caption) {
    if (!root) return nullptr;
    for (CDmvPropertySheet* sheet : root->findChildren<CDmvPropertySheet*>())
      for (int i = 0; i < int(sheet->GetPages().size()); ++i)
        if (sheet->GetPages()[std::size_t(i)]->GetCaption() == caption) {
          sheet->GetTabBar()->setCurrentIndex(i);
          Settle();
          return sheet->GetPages()[std::size_t(i)];
        }
    return nullptr;
  }

  static void Focus(QWidget* field) {
    field->window()->activateWindow();
    QApplication::setActiveWindow(field->window());
    field->setFocus(Qt::OtherFocusReason);
    Settle();
  }

  static bool MultiLine(const QWidget* field) { return qobject_cast<const QPlainTextEdit*>(field) != nullptr; }

  // Everything in the field selected and deleted, as Ctrl+A and Delete do.
  static void Clear(QWidget* field) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
  }
  static void Paste(QWidget* field, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  }
  // The field's text end and start, as End and Home (Ctrl with them in a field of lines) reach them.
  static void ToEnd(QWidget* field) {
    QTest::keyClick(field, Qt::Key_End, MultiLine(field) ? Qt::ControlModifier : Qt::NoModifier);
  }
  static void ToStart(QWidget* field) {
    QTest::keyClick(field, Qt::Key_Home, MultiLine(field) ? Qt::ControlModifier : Qt::NoModifier);
  }

  // What a refusal said, in a message or in a tool tip at the field; empty when none.
  std::string Said() const {
    if (!Prompts().messages.empty()) return Prompts().messages.back();
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  }

  // One attempt at the place: the field (the index-th free-text field there) given to act, then
  // committed as a person commits it: Tab out of the field, and OK in a dialog. The text the field
  // shows right after the commit is answered.
  std::string Attempt(const CPlace& place, std::size_t index, const std::function<void(QWidget*)>& act) {
    std::string shownAfter;
    const auto work = [&](QWidget* root) {
      const std::vector<QWidget*> fields = FreeTextFieldsIn(root);
      QVERIFY2(index < fields.size(), qPrintable(place.name + ": the field is not there"));
      QWidget* field = fields[index];
      Focus(field);
      act(field);
      if (QTest::currentTestFailed()) return;
      if (place.leave) place.leave(field);
      else QTest::keyClick(field, Qt::Key_Tab);
      Settle();
      shownAfter = FieldText(field);
    };
    if (!place.dialog) {
      QWidget* root = place.open();
      if (!root) QTest::qFail(qPrintable(place.name + ": not reached"), __FILE__, __LINE__);
      else work(root);
      return shownAfter;
    }
    SetModalRunner([&](QDialog& dialog) {
      m_dialogsSeen.insert(std::type_index(typeid(dialog)));
      dialog.show();
      Settle();
      if (place.prepare) place.prepare(dialog);
      work(&dialog);
      auto* buttons = dialog.findChild<QDialogButtonBox*>();
      if (QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr; ok && dialog.isVisible()) {
        QTest::mouseClick(ok, Qt::LeftButton);
        Settle();
      }
      if (dialog.isVisible()) dialog.reject();
      return dialog.result();
    });
    place.open();
    SetModalRunner({});
    Settle();
    return shownAfter;
  }

  // What the place's field holds now, as the document gives it back from its file form (a
  // checkpoint taken and undone at once loads the document from the snapshot the checkpoint
  // wrote) or the settings (its sheet opened again) give it back.
  std::string ReadBack(const CPlace& place, std::size_t index) {
    if (place.document) {
      Doc()->AddCheckpoint("Read back");
      Doc()->OnEditUndo();
      Settle();
    }
    std::string text;
    if (!place.dialog) {
      QWidget* root = place.open();
      const std::vector<QWidget*> fields = root ? FreeTextFieldsIn(root) : std::vector<QWidget*>{};
      if (index < fields.size()) text = FieldText(fields[index]);
      return text;
    }
    SetModalRunner([&](QDialog& dialog) {
      dialog.show();
      Settle();
      if (place.prepare) place.prepare(dialog);
      const std::vector<QWidget*> fields = FreeTextFieldsIn(&dialog);
      if (index < fields.size()) text = FieldText(fields[index]);
      dialog.reject();
      return int(QDialog::Rejected);
    });
    place.open();
    SetModalRunner({});
    Settle();
    return text;
  }

  // The field holds exactly what was entered (or, for blanks around it, what the model keeps of
  // it, shown so right after the commit); one step taken in a document.
  void ExpectHeld(const CPlace& place, std::size_t index, const QString& where, const std::string& entered,
                  const std::function<void(QWidget*)>& act, bool blanksMayGo = false) {
    const void* newest = Newest();
    Prompts().messages.clear();
    const std::string shown = Attempt(place, index, act);
    if (QTest::currentTestFailed()) return;
    const std::string refusal = Prompts().messages.empty() ? std::string() : Prompts().messages.front();
    QVERIFY2(refusal.empty(), qPrintable(where + ": refused with " + Q(refusal)));
    const std::string held = ReadBack(place, index);
    const auto trimmed = [](std::string s) {
      s.erase(0, s.find_first_not_of(" \t"));
      s.erase(s.find_last_not_of(" \t") + 1);
      return s;
    };
    // A folder is kept with its closing '/' (a setting's own form), as the field shows it.
    const bool asShown = held == shown && (held == trimmed(entered) || held == entered + "/");
    QVERIFY2(held == entered || (blanksMayGo && asShown) || (!place.document && asShown),
             qPrintable(where + ": holds " + Q(held.substr(0, 80)) + " (" + QString::number(held.size()) +
                        " bytes) for " + Q(entered.substr(0, 80)) + " (" + QString::number(entered.size()) + ")"));
    if (place.document)
      QVERIFY2((Newest() != newest) == place.steps,
               qPrintable(where + (place.steps ? ": no undo step" : ": an undo step, ") + Q(Doc()->GetUndoDescription())));
  }

  // The field refused what was entered, saying the words expected, and nothing changed.
  void ExpectRefused(const CPlace& place, std::size_t index, const QString& where, const std::string& words,
                     const std::function<void(QWidget*)>& act) {
    const std::string before = ReadBack(place, index);
    const void* newest = Newest();
    Prompts().messages.clear();
    std::string said;
    Attempt(place, index, [&](QWidget* field) {
      act(field);
      Settle();
      said = Said();
    });
    if (QTest::currentTestFailed()) return;
    QVERIFY2(said.find(words) != std::string::npos,
             qPrintable(where + ": said \"" + Q(said) + "\", not \"" + Q(words) + "\""));
    QVERIFY2((Newest() != newest) == place.stepOnOk, qPrintable(where + ": an undo step was taken"));
    QVERIFY2(ReadBack(place, index) == before, qPrintable(where + ": the text changed"));
  }

  void DriveField(const CPlace& place, std::size_t index) {
    QWidget* field = nullptr;
    kelvor::CTextRule rule;
    QString name;
    // The field as it stands now, for its rule and name.
    Attempt(place, index, [&](QWidget* f) {
      field = f;
      rule = *TextRuleOf(f);
      name = FieldName(f);
    });
    if (!place.dialog) m_seen.insert(field);
    if (QTest::currentTestFailed() || !field) return;
    const QString where = place.name + QStringLiteral(" / ") + (name.isEmpty() ? QStringLiteral("(unnamed)") : name);
    QVERIFY2(!name.isEmpty(), qPrintable(where + ": a field without a name"));
    const auto typed = [](const std::string& text) {
      return [text](QWidget* f) {
        Clear(f);
        TypeText(f, Q(text));
      };
    };
    // Pasted over everything the field holds.
    const auto pasted = [](const std::string& text) {
      return [text](QWidget* f) {
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        Paste(f, Q(text));
      };
    };

    // A setting's field holds a path: its texts are given a folder.
    const std::string folder = rule.documentText ? "" : "/opt/";
    // Letters of Western European languages, typed.
    const std::string letters =
        folder + "Z\xC3\xBCrich Stra\xC3\x9F" "e \xE2\x80\x93 \xC3\x86r\xC3\xB8 caf\xC3\xA9";
    ExpectHeld(place, index, where + " typed letters", letters, typed(letters));
    if (QTest::currentTestFailed()) return;
    // A letter no document holds: refused as typed and as pasted, named.
    const std::string polish = "\xC5\x81\xC3\xB3" "d\xC5\xBA";
    if (rule.documentText) {
      ExpectRefused(place, index, where + " a letter typed", "cannot hold \"\xC5\x81\"", [](QWidget* f) {
        ToEnd(f);
        TypeText(f, QString(QChar(0x141)));
      });
      if (QTest::currentTestFailed()) return;
      ExpectRefused(place, index, where + " a letter pasted", "cannot hold \"\xC5\x81\"", pasted(polish));
    } else {
      ExpectHeld(place, index, where + " any script", "/home/" + polish, typed("/home/" + polish));
    }
    if (QTest::currentTestFailed()) return;
    // A line break.
    if (rule.multiLine) {
      ExpectHeld(place, index, where + " lines", "Peak\nHour", [](QWidget* f) {
        Clear(f);
        QTest::keyClicks(f, QStringLiteral("Peak"));
        QTest::keyClick(f, Qt::Key_Return);
        QTest::keyClicks(f, QStringLiteral("Hour"));
      });
    } else {
      ExpectRefused(place, index, where + " a line break", "holds one line", pasted("Peak\nHour"));
    }
    if (QTest::currentTestFailed()) return;
    // Blanks around.
    ExpectHeld(place, index, where + " blanks around", "  " + folder + "Peak Hour  ", typed("  " + folder + "Peak Hour  "),
               true);
    if (QTest::currentTestFailed()) return;

    if (rule.HasLimit()) {
      const std::size_t limit = std::size_t(rule.maxCharacters);
      const std::string over = Numbered(limit + 1, "Over");
      const std::string limitWords = "holds at most " + std::to_string(limit) + " characters";
      // Typing stops at the limit, the field saying so; what was entered up to it is held.
      std::string said;
      ExpectHeld(place, index, where + " typed over its limit", over.substr(0, limit), [&](QWidget* f) {
        Clear(f);
        TypeText(f, Q(over));
        said = Said();
      });
      if (QTest::currentTestFailed()) return;
      QVERIFY2(said.find(limitWords) != std::string::npos, qPrintable(where + ": typing past the limit said " + Q(said)));
      ExpectRefused(place, index, where + " pasted over its limit", limitWords, pasted(over));
      if (QTest::currentTestFailed()) return;
    } else if (place.document) {
      // A megabyte, pasted and held whole.
      const std::string megabyte = Numbered(1u << 20, "Megabyte");
      ExpectHeld(place, index, where + " 1 MB", megabyte, pasted(megabyte));
      if (QTest::currentTestFailed()) return;
      // A text longer than the field shows, edited at its end and at its start.
      const std::string longText = Numbered(20000, "Long");
      ExpectHeld(place, index, where + " a long text", longText, pasted(longText));
      if (QTest::currentTestFailed()) return;
      ExpectHeld(place, index, where + " a long text edited at both ends", ">" + longText + "!", [](QWidget* f) {
        QVERIFY(IsFieldTextWindowed(f));
        ToEnd(f);
        QTest::keyClicks(f, QStringLiteral("!"));
        ToStart(f);
        QTest::keyClicks(f, QStringLiteral(">"));
      });
      if (QTest::currentTestFailed()) return;
      // Left untouched, it stays whole and takes no step.
      const void* newest = Newest();
      Attempt(place, index, [](QWidget*) {});
      QCOMPARE(Newest() != newest, place.stepOnOk);
      QVERIFY2(ReadBack(place, index) == ">" + longText + "!", qPrintable(where + ": untouched, changed"));
      if (QTest::currentTestFailed()) return;
    }
    // A short text to end with, so that the next field's place shows quickly.
    ExpectHeld(place, index, where + " a short text again", folder + "Evening peak", typed(folder + "Evening peak"));
    if (QTest::currentTestFailed()) return;
    m_names.push_back(where.toStdString());
    ++m_covered;
  }

  void DrivePlace(const CPlace& place) {
    // The fields there now.
    std::size_t count = 0;
    if (!place.dialog) {
      QWidget* root = place.open();
      QVERIFY2(root, qPrintable(place.name + ": not reached"));
      count = FreeTextFieldsIn(root).size();
    } else {
      SetModalRunner([&](QDialog& dialog) {
        m_dialogsSeen.insert(std::type_index(typeid(dialog)));
        dialog.show();
        Settle();
        if (place.prepare) place.prepare(dialog);
        count = FreeTextFieldsIn(&dialog).size();
        qInfo("%s: %d fields in %s", qPrintable(place.name), int(count), dialog.metaObject()->className());
        dialog.reject();
        return int(QDialog::Rejected);
      });
      place.open();
      SetModalRunner({});
      Settle();
    }
    QVERIFY2(count > 0, qPrintable(place.name + ": no free-text field"));
    for (std::size_t i = 0; i < count; ++i) {
      DriveField(place, i);
      if (QTest::currentTestFailed()) return;
    }
  }

private slots:
  void initTestCase() {
    Main()->resize(1600, 1000);
    Main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main()));
    QVERIFY(m_app.app->OpenDocumentFile(PrivateCopyOf(kExampleNetwork)));
    Settle();
    Prompts().messages.clear();
  }

  void cleanupTestCase() {
    SetModalRunner({});
    Doc()->SetModifiedFlag(false);
  }

  // The panes of the layout window: a label's text (50 characters), a link's description, a print
  // page's title.
  void layoutWindowPanes() {
    QVERIFY(Doc()->GetDocData().GetLabels().GetCount() > 0);
    const CPlace label{QStringLiteral("Label pane"), false, true, [this] {
                         Doc()->SelectLabel(Doc()->GetDocData().GetLabels().GetLabel(1));
                         Settle();
                         return SheetPage(LayoutFrame()->GetShownPane(), QStringLiteral("Label"));
                       }};
    DrivePlace(label);
    if (QTest::currentTestFailed()) return;
    // Looked up anew: the label pane's edits and their Undo may put another network in its place.
    const int linkNumber = Doc()->GetNetwork().GetLinks()->ByNumber().begin()->first;
    const CPlace link{QStringLiteral("Link pane"), false, true, [this, linkNumber] {
                        Doc()->SelectLink(Doc()->GetNetwork().GetLinks()->FindLink(linkNumber));
                        Settle();
                        return SheetPage(LayoutFrame()->GetShownPane(), QStringLiteral("Link"));
                      }};
    DrivePlace(link);
    if (QTest::currentTestFailed()) return;
    Choose({"View", "Network Diagram Mode", "Print Layout Mode"});
    QVERIFY(Doc()->GetDocData().GetPrintPages().GetCount() > 0);
    const CPlace page{QStringLiteral("Print page pane"), false, true, [this] {
                        Doc()->SelectPrintPage(Doc()->GetDocData().GetPrintPages().GetPage(1));
                        Settle();
                        return LayoutFrame()->GetShownPane();
                      }};
    DrivePlace(page);
    if (QTest::currentTestFailed()) return;
    Choose({"View", "Network Diagram Mode", "Normal Mode"});
  }

  // The network parameters window: the network's title and the project information.
  void networkParameters() {
    Choose({"Network", "Show Network Parameters View"});
    QWidget* view = Doc()->FindView(ViewTypeNetworkParameters, -1);
    QVERIFY(view);
    for (const char* caption : {"Network Parameters", "Project Information"}) {
      const CPlace place{QString::fromLatin1(caption), false, true, [view, caption] {
                           return SheetPage(view, QString::fromLatin1(caption));
                         }};
      DrivePlace(place);
      if (QTest::currentTestFailed()) return;
    }
  }

  // Edit Flow Group..., from the Network menu.
  void flowGroupDialog() {
    DrivePlace({QStringLiteral("Edit Flow Group"), true, true,
                [this] { return (Choose({"Network", "Traffic Flow Groups", "Edit Flow Group..."}), nullptr); }});
  }

  // The route definition window's Rename (a route made first with New Route).
  void routeName() {
    Choose({"View", "Show Route Definition View"});
    QWidget* view = Doc()->FindView(ViewTypeRouteDefinition, -1);
    QVERIFY(view);
    GetMDIChildOfView(view)->resize(700, 500);
    const auto button = [view](int id) { return view->findChild<QPushButton*>(QString::number(id)); };
    // A route of its own, made with New Route and chosen in the list (New Route chooses it).
    SetModalRunner([](QDialog& dialog) {
      dialog.accept();
      return int(QDialog::Accepted);
    });
    QTest::mouseClick(button(CTDRouteDefinitionView::IdNewRoute), Qt::LeftButton);
    SetModalRunner({});
    Settle();
    QVERIFY(static_cast<CTDRouteDefinitionView*>(view)->GetCurrentRoute());
    CPlace place{QStringLiteral("Route Name"), true, true, [button] {
                   QTest::mouseClick(button(CTDRouteDefinitionView::IdRename), Qt::LeftButton);
                   return nullptr;
                 }};
    place.stepOnOk = true;
    DrivePlace(place);
  }

  // The report builder: a report's title, and the name of a fragment of every kind in its options.
  void reportBuilder() {
    Choose({"Reports", "Report Builder..."});
    auto* view = Main()->findChild<CKelvorReportBuilderView*>();
    QVERIFY(view);
    auto* frame = dynamic_cast<CReportBuilderMainFrame*>(GetMDIChildOfView(view));
    QVERIFY(frame);
    QTest::mouseClick(view->findChild<QPushButton*>(QString::number(CReportBuilderView::IdCreateReport)), Qt::LeftButton);
    Settle();
    DrivePlace({QStringLiteral("Report builder"), false, true, [view] {
                  QWidget* reports = view->findChild<QComboBox*>(QString::number(CReportBuilderView::IdTitle));
                  return reports ? reports->parentWidget() : nullptr;
                }});
    if (QTest::currentTestFailed()) return;
    auto* kinds = view->findChild<QComboBox*>(QString::number(CReportBuilderView::IdKinds));
    auto* add = view->findChild<QPushButton*>(QString::number(CReportBuilderView::IdAdd));
    QVERIFY(kinds && add && kinds->count() > 0);
    // Every kind the list offers, once (a header or footer leaves the list once added).
    std::set<QString> added;
    for (;;) {
      int k = 0;
      while (k < kinds->count() && added.count(kinds->itemText(k))) ++k;
      if (k == kinds->count()) break;
      const QString kind = kinds->itemText(k);
      added.insert(kind);
      kinds->setCurrentIndex(k);
      QTest::mouseClick(add, Qt::LeftButton);
      Settle();
      // A fragment's name is no undo step (it follows every keystroke).
      CPlace place{QStringLiteral("Report options: ") + kind, false, true,
                   [frame] { return frame->GetSplitter()->GetShownView(0, 1); }};
      place.steps = false;
      // Left for the builder's list of fragments, as a person goes on with the report.
      place.leave = [view](QWidget*) {
        view->findChild<QWidget*>(QString::number(CReportBuilderView::IdFragments))->setFocus(Qt::MouseFocusReason);
      };
      DrivePlace(place);
      if (QTest::currentTestFailed()) return;
    }
  }

  // The link text formats' names (program settings): the last format of the list, one of the
  // user's own made with "Add New" the first time.
  void linkTextFormats() {
    CPlace place{QStringLiteral("Manage Link Text Formats"), true, false,
                 [this] { return (Choose({"View", "Link Text Format", "Manage Link Text Formats..."}), nullptr); }};
    place.prepare = [](QDialog& dialog) {
      auto* list = dialog.findChild<QListWidget*>(QString::number(CDlgManageLinkTextDisplayFormats::IdFormats));
      auto* name = dialog.findChild<QLineEdit*>(QString::number(CDlgManageLinkTextDisplayFormats::IdName));
      if (!list || !name) return;
      list->setCurrentRow(list->count() - 1);
      Settle();
      if (!name->isEnabled()) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(CDlgManageLinkTextDisplayFormats::IdAddNew)),
                          Qt::LeftButton);
        Settle();
      }
    };
    DrivePlace(place);
  }

  // The option sheets of the File menu, a tab at a time: the program's paths and the defaults of
  // new networks.
  void optionSheets() {
    for (const char* item : {"Program Options...", "Default Options..."}) {
      for (int tab = 0;; ++tab) {
        CPlace place{QString::fromLatin1(item) + QStringLiteral(" tab ") + QString::number(tab + 1), true, false,
                     [this, item] { return (Choose({"File", item}), nullptr); }};
        bool shown = false;
        place.prepare = [tab, &shown](QDialog& dialog) {
          auto* tabs = dialog.findChild<QTabWidget*>();
          shown = tabs && tab < tabs->count();
          if (shown) tabs->setCurrentIndex(tab);
          Settle();
        };
        std::size_t count = 0;
        SetModalRunner([&](QDialog& dialog) {
          dialog.show();
          Settle();
          place.prepare(dialog);
          count = shown ? FreeTextFieldsIn(&dialog).size() : 0;
          dialog.reject();
          return int(QDialog::Rejected);
        });
        place.open();
        SetModalRunner({});
        if (!shown) break;
        if (count > 0) DrivePlace(place);
        if (QTest::currentTestFailed()) return;
      }
    }
  }

  void everyFieldWasMet() {
    // Every free-text field of the windows still open was driven (a field added to a window this
    // test does not reach fails here).
    std::vector<std::string> missed;
    for (QWidget* w : Main()->findChildren<QWidget*>())
      if (TextRuleOf(w) && !m_seen.count(w))
        missed.push_back((w->window()->windowTitle() + QStringLiteral(" / ") + FieldName(w)).toStdString());
    for (const std::string& field : missed) qWarning("free-text field never driven: %s", field.c_str());
    QVERIFY(missed.empty());
    for (const auto& [type, name] : TextFieldDialogs())
      QVERIFY2(m_dialogsSeen.count(type) != 0, (std::string("dialog never opened: ") + name).c_str());
    QVERIFY(m_covered > 0);
    for (const std::string& name : m_names) qInfo("field: %s", name.c_str());
    qInfo("free-text fields covered: %d", m_covered);
  }
};

}  // namespace

QTEST_MAIN(TypedTextsTest)
#include "qtest_typed_texts.moc"
