// Every numeric field of the program's panes, dialogs, option pages, report options views and
// window bars, found through the fields' own declarations (typed_fields.h): the property pages'
// field definitions declare theirs, every other form its own. For each field, text that is no
// number of its kind ("abc", "", "12x", "1e9", "5,5") and the numbers just outside its range are
// typed and committed as a person does (Tab, Enter, OK): the document and the settings stay byte
// for byte as they were, a message names the field and its range (or is the model's own for a
// number out of range), and the field keeps the focus, the refused text selected. Then a valid
// value is taken as typed. Every editable one-line field met on the way must be declared, as a
// number or as text, and every dialog registered as holding numeric fields must have been met.
// The grids that take typing are driven the same way, one cell of every kind their providers
// name (GetCellEntry): refused texts committed with Enter, Tab and an arrow change nothing and
// are said with the cell's name and range, Escape takes them back, a valid value is stored.
//
// The program runs offscreen on the user guide's example network, run once by the stand-in
// TRANSYT so that the graph windows have results. The output ends with the numbers of fields
// and of grid cell kinds.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "menu_test_support.h"
#include "document/command_router.h"
#include "document/document_commands.h"
#include "document/multi_view.h"
#include "document/multi_view_splitter.h"
#include "layout/network_layout_dialog_bar.h"
#include "layout/network_layout_frame.h"
#include "layout/network_layout_view.h"
#include "model/kelvor_network.h"
#include "model/cycle_time_opt_combinations.h"
#include "model/cycle_time_opt_display_options.h"
#include "model/labels.h"
#include "model/link_connectors.h"
#include "model/links.h"
#include "model/nodes.h"
#include "printing/print_pages.h"
#include "properties/card_value_dlg.h"
#include "properties/kelvor_properties_view.h"
#include "properties/kelvor_property_page.h"
#include "model/graph_plot_pages.h"
#include "properties/network_list_pages.h"
#include "properties/option_sheets.h"
#include "properties/print_page_properties_view.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"
#include "reportbuilder/report_builder_frame.h"
#include "reportbuilder/report_builder_view.h"
#include "standin_test_support.h"
#include "transyt/transyt_runner.h"
#include "timing/grid_view.h"
#include "timing/phase_conversion_tool.h"
#include "timing/stage_view.h"
#include "viewcore/stage_renderer.h"
#include "viewkit/widget_dc.h"
#include "undo_test_support.h"
#include "viewcore/field_text.h"
#include "viewcore/grid_data_provider.h"
#include "viewcore/grid_view_cache.h"

namespace {

using kelvor::CNumberRule;

const char* const kExampleNetwork = KELVOR_TEST_DATA "/../../docs/user-guide/example/small-town.kvr";

void Settle() {
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

enum class ECommit { Tab, Enter, Ok };

// A text that is typed and what it must give.
struct CTyped {
  QString text;
  bool notANumber;  // refused with the field's own message; else the model's
};

// The numbers just outside the rule's range, as the person types them; none beyond a cyclic
// value's range (the model brings it into its cycle) or above a range without a top.
std::vector<CTyped> RefusedTexts(const CNumberRule& rule) {
  std::vector<CTyped> texts = {{"abc", true}, {"12x", true}, {"1e9", true}, {"5,5", true}};
  if (!rule.emptyValue) texts.push_back({"", true});
  if (rule.cyclic) return texts;
  const double step = rule.form == CNumberRule::Form::Whole ? 1.0 : std::pow(10.0, -rule.decimals);
  texts.push_back({QString::fromStdString(kelvor::FormatTypedNumber(rule.low - step, rule)), false});
  if (rule.HasHigh()) texts.push_back({QString::fromStdString(kelvor::FormatTypedNumber(rule.high + step, rule)), false});
  return texts;
}

// Values worth trying as valid ones: a combo's entries, then the range's ends and middle.
std::vector<QString> ValidCandidates(QWidget* field, const CNumberRule& rule) {
  std::vector<QString> candidates;
  if (auto* combo = qobject_cast<QComboBox*>(field))
    for (int i = 0; i < combo->count(); ++i)
      if (!combo->itemText(i).trimmed().isEmpty()) candidates.push_back(combo->itemText(i).trimmed());
  const double high = rule.HasHigh() ? rule.high : rule.low + 10;
  // A cyclic value beyond its cycle is brought into it: only the bottom of the range is sure.
  const std::vector<double> values = rule.cyclic ? std::vector<double>{rule.low + 1, rule.low}
                                                 : std::vector<double>{rule.low, high, std::floor((rule.low + high) / 2),
                                                                       rule.low + 1};
  for (double v : values) candidates.push_back(QString::fromStdString(kelvor::FormatTypedNumber(v, rule)));
  return candidates;
}

// A line edit that takes typing: visible, enabled, not read-only, not a spin box's own.
bool IsTypingField(const QLineEdit* line) {
  if (!line->isVisible() || !line->isEnabled() || line->isReadOnly()) return false;
  for (const QWidget* w = line->parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(w)) return false;
  return true;
}

// The declared numeric fields under a widget that take typing now.
std::vector<QWidget*> NumberFieldsIn(QWidget* root) {
  std::vector<QWidget*> fields;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!NumberRuleOf(w)) continue;
    QLineEdit* line = FieldLineEdit(w);
    if (line && IsTypingField(line)) fields.push_back(w);
  }
  return fields;
}

class TypedFieldsTest : public QObject {
  Q_OBJECT

private:
  UndoApp m_app;
  QTemporaryDir m_temp;
  int m_covered = 0;
  std::set<const QWidget*> m_seen;                // fields driven
  std::vector<std::string> m_names;               // and where they are, as the output lists them
  std::set<std::type_index> m_dialogsSeen;
  std::vector<std::string> m_undeclared;          // one-line fields of no declared kind
  int m_gridCells = 0;                            // kinds of grid cell driven

  CKelvorDoc* Doc() const { return m_app.Doc(); }
  FakePrompts& Prompts() const { return m_app.Prompts(); }
  CMainFrame* Main() const { return m_app.app->MainFrame(); }

  // What an option sheet's field changes: its page's working copy; null outside a sheet.
  const CPreferencesPage* m_sheetPage = nullptr;

  // The document as an undo snapshot writes it, with the settings and the animation's state:
  // whatever a field may change (and an option page's working copy while one is driven).
  std::string State() const {
    std::string s;
    Doc()->SaveState(s);
    kelvor::CMemorySettingsStore user, machine;
    Preferences().SaveSettings(user, machine, [](const std::string&) {});
    for (const auto& [key, value] : user.Values()) s += "\n" + key + "=" + value;
    const CKelvorDocData& data = Doc()->GetDocData();
    s += "\nanimation " + std::to_string(data.m_nAnimationSecond) + " " + std::to_string(data.m_nAnimationSpeed);
    // The cycle-time optimisation's settings live beside the document's data, unsaved.
    CKelvorNetwork& net = Doc()->GetNetwork();
    if (const CCycleTimeOptCombinations* c = net.GetCycleTimeOptCombinations(net.GetCurrentFlowGroupId()))
      s += "\ncycle times " + std::to_string(c->GetMinimumCycleTime()) + " " + std::to_string(c->GetMaximumCycleTime()) +
           " " + std::to_string(c->GetIncrement());
    s += "\nthreshold " + std::to_string(data.GetCycleTimeOptDisplayOptions().GetSaturationThreshold());
    if (m_sheetPage) {
      kelvor::CMemorySettingsStore work, workMachine;
      m_sheetPage->Working().SaveSettings(work, workMachine, [](const std::string&) {});
      for (const auto& [key, value] : work.Values()) s += "\nworking " + key + "=" + value;
    }
    return s;
  }

  // Chooses a menu item as a hand does: the menu opened from the menu bar, the item clicked.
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

  // Every editable one-line field under the root is declared one way or the other.
  void CheckDeclared(QWidget* root, const QString& where) {
    for (QLineEdit* line : root->findChildren<QLineEdit*>()) {
      if (!IsTypingField(line) || IsDeclaredField(line)) continue;
      if (auto* combo = qobject_cast<QComboBox*>(line->parentWidget()); combo && IsDeclaredField(combo)) continue;
      // The grids' cell editors and the desktop's own dialogs read their cells themselves.
      if (line->metaObject()->className() == QByteArray("CGridEditCtrl")) continue;
      m_undeclared.push_back(where.toStdString() + ": " + line->objectName().toStdString());
    }
  }

  void Type(QWidget* field, const QString& text) {
    QLineEdit* line = FieldLineEdit(field);
    line->window()->activateWindow();
    QApplication::setActiveWindow(line->window());
    line->setFocus(Qt::OtherFocusReason);
    Settle();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(line, text);
  }

  void Commit(QWidget* field, ECommit how) {
    QLineEdit* line = FieldLineEdit(field);
    if (how == ECommit::Tab) QTest::keyClick(line, Qt::Key_Tab);
    if (how == ECommit::Enter) QTest::keyClick(line, Qt::Key_Return);
    if (how == ECommit::Ok) {
      auto* buttons = field->window()->findChild<QDialogButtonBox*>();
      QVERIFY(buttons);
      // An OK not offered yet (a link delay without its link) takes no click: Enter then.
      QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
      if (ok->isEnabled())
        QTest::mouseClick(ok, Qt::LeftButton);
      else
        QTest::keyClick(line, Qt::Key_Return);
    }
    Settle();
  }

  // The empty fields entered together with this one (the accuracy of a hill-climb increment)
  // get a valid value, so that what is refused or taken is this field's own.
  static void FillPartners(QWidget* field) {
    if (FindKitEdit(field)) return;
    for (QWidget* other : NumberFieldsIn(field->parentWidget()))
      if (other != field && FieldLineEdit(other)->text().isEmpty() && !NumberRuleOf(other)->emptyValue) {
        FieldLineEdit(other)->setText(ValidCandidates(other, *NumberRuleOf(other)).front());
        FieldLineEdit(other)->setModified(true);
      }
  }

  // Types every refused text into the field, committing it the ways given in turn.
  void Refusals(QWidget* field, const QString& where, const std::vector<ECommit>& commits) {
    const CNumberRule rule = *NumberRuleOf(field);
    const QString name = FieldName(field);
    QVERIFY2(!name.isEmpty(), qPrintable(where + QStringLiteral(": a field without a name")));
    QLineEdit* line = FieldLineEdit(field);
    std::size_t turn = 0;
    for (const CTyped& typed : RefusedTexts(rule)) {
      const QString context = where + QStringLiteral(" \"") + name + QStringLiteral("\" typed \"") + typed.text + "\"";
      FillPartners(field);
      const std::string before = State();
      Prompts().messages.clear();
      Type(field, typed.text);
      const ECommit how = commits[turn++ % commits.size()];
      Commit(field, how);
      // A field whose value is entered with Enter only (a hill-climb pair) is left with nothing
      // said: the person presses Enter then.
      if (how == ECommit::Tab && Prompts().messages.empty() && State() == before) {
        Type(field, typed.text);
        Commit(field, ECommit::Enter);
      }
      QVERIFY2(!Prompts().messages.empty(), qPrintable(context + ": no message"));
      if (typed.notANumber)
        QCOMPARE(Prompts().messages.front(), kelvor::TypedNumberRefusal(name.toStdString(), rule));
      QVERIFY2(State() == before, qPrintable(context + ": the document or the settings changed"));
      QVERIFY2(field->window()->isVisible(), qPrintable(context + ": the window closed"));
      QVERIFY2(QApplication::focusWidget() == line || QApplication::focusWidget() == field,
               qPrintable(context + ": the focus left the field"));
      if (typed.notANumber && !typed.text.isEmpty())
        QVERIFY2(line->selectedText() == line->text(), qPrintable(context + ": the text is not selected"));
    }
  }

  // A valid value typed and committed is taken as typed: no message, the document or the
  // settings took it, and the field, read back from the model, shows it (a field emptied for the
  // next entry shows nothing). A value the model already holds changes nothing: the next one is
  // tried.
  void Acceptance(QWidget* field, const QString& where, ECommit how) {
    const CNumberRule rule = *NumberRuleOf(field);
    QLineEdit* line = FieldLineEdit(field);
    const std::optional<double> present = kelvor::ReadTypedDecimal(line->text().toStdString(), rule);
    for (const QString& candidate : ValidCandidates(field, rule)) {
      const std::optional<double> value = kelvor::ReadTypedDecimal(candidate.toStdString(), rule);
      if (value && present && *value == *present) continue;
      FillPartners(field);
      const std::string before = State();
      Prompts().messages.clear();
      Type(field, candidate);
      Commit(field, how);
      if (how == ECommit::Tab && Prompts().messages.empty() && State() == before) Commit(field, ECommit::Enter);
      if (!Prompts().messages.empty() || State() == before) {
        QVERIFY2(State() == before, qPrintable(where + ": a refused value changed something"));
        continue;
      }
      const std::optional<double> shown = kelvor::ReadTypedDecimal(line->text().toStdString(), rule);
      if (value && shown && !line->text().isEmpty() && !qobject_cast<QComboBox*>(field))
        QVERIFY2(std::fabs(*shown - *value) < 1e-9,
                 qPrintable(where + QStringLiteral(": ") + candidate + QStringLiteral(" shows as ") + line->text()));
      return;
    }
    QFAIL(qPrintable(where + QStringLiteral(": no valid value was taken")));
  }

  // A field of a pane, a bar or a report options view: refused texts by Tab and Enter (Tab only
  // where the field takes its value when it is left), then a valid one.
  void DriveField(QWidget* field, const QString& where, bool enterCommits) {
    if (!m_seen.insert(field).second) return;
    const QString place = where + QStringLiteral(" / ") + FieldName(field);
    // A kit field takes Enter and Tab alike, but Tab from a pane's last field may leave the
    // window, which only offers the value without a word: Enter there, Tab elsewhere.
    const bool kit = FindKitEdit(field) != nullptr;
    const std::vector<ECommit> commits = kit ? std::vector<ECommit>{ECommit::Enter}
                                       : enterCommits ? std::vector<ECommit>{ECommit::Tab, ECommit::Enter}
                                                      : std::vector<ECommit>{ECommit::Tab};
    Refusals(field, place, commits);
    if (QTest::currentTestFailed()) return;
    // A kit field gets its committed text back with Esc; the others are typed over next.
    if (FindKitEdit(field)) QTest::keyClick(FieldLineEdit(field), Qt::Key_Escape);
    Acceptance(field, place, kit ? ECommit::Enter : ECommit::Tab);
    if (QTest::currentTestFailed()) return;
    m_names.push_back(place.toStdString());
    ++m_covered;
  }

  void DriveFieldsIn(QWidget* root, const QString& where, bool enterCommits) {
    CheckDeclared(root, where);
    for (QWidget* field : NumberFieldsIn(root)) {
      DriveField(field, where, enterCommits);
      if (QTest::currentTestFailed()) return;
    }
  }

  // The check boxes and choices that open fields they hold closed (the bus values, the
  // hill-climb pairs, the saturation threshold, the graphs' scale), clicked the way that opens
  // them.
  void OpenClosedFields(QWidget* root) {
    const std::map<QString, bool> openers = {{QStringLiteral("Bus Link"), true},
                                             {QStringLiteral("All graphs"), true},
                                             {QStringLiteral("Use default increments"), false},
                                             {QStringLiteral("Use highest accuracy"), false},
                                             {QStringLiteral("Max Deg.Sat. greater than"), true},
                                             {QStringLiteral("Auto-scale"), false}};
    for (QAbstractButton* box : root->findChildren<QAbstractButton*>()) {
      if (!box->isCheckable()) continue;
      const auto it = openers.find(box->text());
      if (it == openers.end() || box->isChecked() == it->second || !box->isVisible() || !box->isEnabled()) continue;
      // On its box: a check box as wide as its row takes no click far right of its text.
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      Settle();
    }
  }

  // Every page of every kit sheet under the root, each activated as its tab is chosen; each
  // page driven again with the fields its check boxes open.
  void DriveSheetsIn(QWidget* root, const QString& where) {
    for (CDmvPropertySheet* sheet : root->findChildren<CDmvPropertySheet*>()) {
      if (!sheet->isVisible()) continue;
      for (int i = 0; i < int(sheet->GetPages().size()); ++i) {
        sheet->GetTabBar()->setCurrentIndex(i);
        Settle();
        CDmvPropertyPage* page = sheet->GetPages()[std::size_t(i)];
        DriveFieldsIn(page, where + QStringLiteral(" / ") + page->GetCaption(), true);
        if (QTest::currentTestFailed()) return;
        OpenClosedFields(page);
        DriveFieldsIn(page, where + QStringLiteral(" / ") + page->GetCaption(), true);
        if (QTest::currentTestFailed()) return;
      }
    }
  }

  // The modal dialogs: every numeric field refused by Enter and OK, then valid values and OK.
  int DriveDialog(QDialog& dialog) {
    m_dialogsSeen.insert(std::type_index(typeid(dialog)));
    dialog.show();
    Settle();
    const QString where = dialog.windowTitle();
    CheckDeclared(&dialog, where);
    // A list the dialog leaves unchosen (a link delay's stage change) is chosen with the keys.
    for (QComboBox* list : dialog.findChildren<QComboBox*>())
      if (!list->isEditable() && list->isEnabled() && list->currentIndex() < 0 && list->count() > 0) {
        list->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        Settle();
      }
    // An option sheet's fields are on its pages, one tab at a time; they take their values when
    // left, and OK with a refused value keeps the sheet open.
    std::vector<QWidget*> pages = {&dialog};
    if (auto* tabs = dialog.findChild<QTabWidget*>()) {
      pages.clear();
      for (int i = 0; i < tabs->count(); ++i) pages.push_back(tabs->widget(i));
    }
    for (QWidget* page : pages) {
      if (auto* tabs = dialog.findChild<QTabWidget*>()) tabs->setCurrentWidget(page);
      Settle();
      m_sheetPage = dynamic_cast<const CPreferencesPage*>(page);
      CheckDeclared(page, where);
      for (QWidget* field : NumberFieldsIn(page)) {
        const QString place = where + QStringLiteral(" / ") + FieldName(field);
        const bool sheet = pages.front() != &dialog;
        Refusals(field, place,
                 sheet ? std::vector<ECommit>{ECommit::Tab, ECommit::Enter, ECommit::Ok}
                       : std::vector<ECommit>{ECommit::Enter, ECommit::Ok});
        if (QTest::currentTestFailed()) return QDialog::Rejected;
        if (sheet) {
          Acceptance(field, place, ECommit::Tab);
          if (QTest::currentTestFailed()) return QDialog::Rejected;
        }
        m_seen.insert(field);
        m_names.push_back(place.toStdString());
        ++m_covered;
      }
    }
    m_sheetPage = nullptr;
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (pages.front() == &dialog) {
      // Valid values in every field, each taken as it is left; the last one's tried with OK until
      // the dialog takes it (the model may refuse a value that is a number, as a node in use).
      const std::vector<QWidget*> fields = NumberFieldsIn(&dialog);
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool last = i + 1 == fields.size();
        for (const QString& candidate : ValidCandidates(fields[i], *NumberRuleOf(fields[i]))) {
          Prompts().messages.clear();
          Type(fields[i], candidate);
          if (last) {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            Settle();
            if (!dialog.isVisible()) break;
            continue;
          }
          QTest::keyClick(FieldLineEdit(fields[i]), Qt::Key_Tab);
          Settle();
          if (Prompts().messages.empty()) break;
        }
      }
    }
    if (dialog.isVisible()) {
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
      Settle();
    }
    if (dialog.isVisible()) {
      dialog.reject();
      QTest::qFail(qPrintable(where + QStringLiteral(": OK with valid values did not close the dialog")), __FILE__,
                   __LINE__);
    }
    return dialog.result();
  }

  // ---- grid cells ----

  static CGridViewChildFrame* GridFrameOf(QWidget* view) {
    for (QWidget* w = view; w; w = w->parentWidget())
      if (auto* frame = dynamic_cast<CGridViewChildFrame*>(w)) return frame;
    return nullptr;
  }

  // The first cell of every kind of typed cell the grid's provider has, as it now is.
  static std::map<std::string, std::pair<int, int>> CellKinds(CGridView* grid) {
    std::map<std::string, std::pair<int, int>> kinds;
    CGridDataProvider* provider = grid->Cache().GetProvider();
    if (!provider) return kinds;
    const int rows = grid->Cache().GetRowCount(), columns = grid->Cache().GetColumnCount();
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= columns; ++c)
        if (const std::optional<CGridCellEntry> entry = provider->GetCellEntry(r, c)) kinds.emplace(entry->kind, std::pair{r, c});
    return kinds;
  }

  // The cell made current with a click, scrolled into view first, as a person does.
  static void ClickCell(CGridView* grid, int row, int column) {
    grid->scrollTo(grid->Model()->index(row - 1, column - 1));
    const QPoint at = grid->CellRectOnViewport(row, column).center();
    QWidget* target = grid->viewport()->childAt(at);
    if (!target) target = grid->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid->viewport(), at));
    Settle();
  }

  static void TypeInCell(CGridView* grid, const QString& text) {
    QTest::keyClick(grid->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid->Editor(), Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(grid->Editor(), text);
  }

  // One cell of a kind: every refused text committed with Enter, Tab and an arrow in turn leaves
  // the document's snapshot as it was, says why and keeps the cell; Escape takes the text back;
  // then a valid value is stored.
  void DriveCell(CGridView* grid, int row, int column, const QString& where) {
    const CGridCellEntry entry = *grid->Cache().GetProvider()->GetCellEntry(row, column);
    CGridViewChildFrame* frame = GridFrameOf(grid);
    QVERIFY(frame);
    const QString place = where + QStringLiteral(" / ") + QString::fromStdString(entry.kind);
    std::vector<QString> refused;
    if (entry.number) {
      for (const CTyped& typed : RefusedTexts(*entry.number))
        if (typed.notANumber || entry.rangeRefused) refused.push_back(typed.text);
    } else {
      refused = {QStringLiteral("1"), QStringLiteral("?"), QStringLiteral("ZZZ")};
    }
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Right};
    std::size_t turn = 0;
    ClickCell(grid, row, column);
    QCOMPARE(grid->Controller().GetCurrentRow(), row);
    QCOMPARE(grid->Controller().GetCurrentColumn(), column);
    const QString stored = grid->Editor()->text();
    for (const QString& text : refused) {
      const Qt::Key key = keys[turn++ % std::size(keys)];
      const QString context = place + QStringLiteral(" typed \"") + text + QStringLiteral("\" with key ") +
                              QString::number(int(key));
      const std::string before = State();
      Prompts().messages.clear();
      TypeInCell(grid, text);
      QTest::keyClick(grid->Editor(), key);
      Settle();
      QVERIFY2(State() == before, qPrintable(context + ": the document changed"));
      const std::string said = frame->GetStatusText().toStdString();
      QVERIFY2(!said.empty() || !Prompts().messages.empty(), qPrintable(context + ": nothing said"));
      if (entry.number && kelvor::ReadTypedNumber(text.toStdString(), *entry.number) == std::nullopt)
        QVERIFY2(said.rfind(kelvor::TypedNumberRefusal(entry.name, *entry.number), 0) == 0,
                 qPrintable(context + ": said \"" + QString::fromStdString(said) + "\""));
      QVERIFY2(grid->Controller().GetCurrentRow() == row && grid->Controller().GetCurrentColumn() == column,
               qPrintable(context + ": the cell was left"));
    }
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    Settle();
    QVERIFY2(grid->Editor()->text() == stored, qPrintable(place + ": Escape did not take the text back"));

    // A valid value: the range's ends and middle, or a phase's name.
    std::vector<QString> candidates;
    if (entry.number) {
      const std::optional<int> now = kelvor::ReadTypedNumber(stored.toStdString(), *entry.number);
      if (now) candidates = {QString::number(*now + 1), QString::number(*now - 1)};
      for (const QString& c : ValidCandidates(nullptr, *entry.number)) candidates.push_back(c);
      // A cell naming a node takes a signalled node's number (a node list).
      for (const auto& [number, node] : Doc()->GetNetwork().GetNodes()->ByNumber())
        if (static_cast<CKelvorNode*>(node)->IsSignalled()) candidates.push_back(QString::number(number));
      // One naming a link, a major link's number.
      for (const auto& [number, link] : Doc()->GetNetwork().GetLinks()->ByNumber())
        if (static_cast<CKelvorLink*>(link)->IsMajorLink()) candidates.push_back(QString::number(number));
      if (entry.number->emptyValue) candidates.push_back(QString());
    } else {
      candidates = {QStringLiteral("A"), QStringLiteral("B"), QString()};
    }
    QString said;
    for (const QString& candidate : candidates) {
      if (candidate == stored) continue;
      ClickCell(grid, row, column);
      const std::string before = State();
      Prompts().messages.clear();
      TypeInCell(grid, candidate);
      QTest::keyClick(grid->Editor(), Qt::Key_Return);
      Settle();
      if (State() != before && Prompts().messages.empty() && frame->GetStatusText().isEmpty()) {
        m_names.push_back((place + QStringLiteral(" took ") + candidate).toStdString());
        ++m_gridCells;
        return;
      }
      QVERIFY2(State() == before || !Prompts().messages.empty(), qPrintable(place + ": a refused value changed something"));
      said += QStringLiteral("\n  ") + candidate + QStringLiteral(": ") + frame->GetStatusText() +
              QString::fromStdString(Prompts().messages.empty() ? std::string() : Prompts().messages.front());
      QTest::keyClick(grid->Editor(), Qt::Key_Escape);
      Settle();
    }
    QFAIL(qPrintable(place + QStringLiteral(": no valid value was taken") + said));
  }

  // Every kind of cell the grids of a window have, one cell of each.
  void DriveGridsIn(QWidget* root, const QString& where) {
    for (CGridView* grid : root->findChildren<CGridView*>()) {
      qInfo("%s: %s with %d x %d cells, %d kinds", qPrintable(where), grid->metaObject()->className(),
            grid->Cache().GetRowCount(), grid->Cache().GetColumnCount(), int(CellKinds(grid).size()));
      std::set<std::string> done;
      for (;;) {
        // Looked up afresh each time: a value taken may change what the grid shows.
        const auto kinds = CellKinds(grid);
        auto next = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return !done.count(k.first); });
        if (next == kinds.end()) break;
        done.insert(next->first);
        DriveCell(grid, next->second.first, next->second.second, where);
        if (QTest::currentTestFailed()) return;
      }
    }
  }

  void RunDialogsThroughTheDriver() {
    SetModalRunner([this](QDialog& dialog) { return DriveDialog(dialog); });
  }

private slots:
  void initTestCase() {
    UseStandInTransyt(m_temp);
    Main()->resize(1600, 1000);
    Main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main()));
    QVERIFY(m_app.app->OpenDocumentFile(PrivateCopyOf(kExampleNetwork)));
    Settle();
    // Results for the graph windows, from the Network menu.
    Choose({"Network", "Run TRANSYT"});
    QVERIFY(Doc()->GetDocData().GetTransytResult(Doc()->GetNetwork().GetCurrentFlowGroupId()));
    Prompts().messages.clear();
  }

  void cleanupTestCase() {
    SetModalRunner({});
    Doc()->SetModifiedFlag(false);
    RemoveTransytInstanceFolders();
  }

  // Every grid that takes typing: the link intergreens, the TRANSYT cards and the phase
  // intergreen converter (its phases, its phase intergreens), each kind of cell its provider
  // has, enumerated from the provider. First, while every node of the network has what the
  // card deck needs.
  void gridCells() {
    CKelvorNetwork& net = Doc()->GetNetwork();
    for (const auto& [number, node] : net.GetNodes()->ByNumber())
      if (static_cast<CKelvorNode*>(node)->IsSignalled()) {
        Doc()->SelectNode(static_cast<CKelvorNode*>(node));
        break;
      }
    Settle();
    const struct {
      QStringList menu;
      const char* where;
    } windows[] = {{{"View", "Show Link Intergreens View"}, "Link intergreens"},
                   {{"View", "Show TRANSYT Card View"}, "TRANSYT cards"},
                   {{"View", "Show Phase Intergreen Converter Tool"}, "Phase intergreen converter"}};
    const int before = m_gridCells;
    for (const auto& w : windows) {
      Choose(w.menu);
      if (QTest::currentTestFailed()) return;
      QMdiSubWindow* frame = Main()->MdiArea()->activeSubWindow();
      QVERIFY2(frame && !frame->findChildren<CGridView*>().isEmpty(), w.where);
      auto* bar = frame->findChild<CPhaseIntergreenConversionDialogBar*>();
      if (QLineEdit* count = bar ? bar->PhaseCountEdit() : nullptr; count && count->isEnabled()) {
        // Two phases, from "Show phases up to", so that the phase grids have cells.
        count->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(count, QStringLiteral("B"));
        QTest::keyClick(count, Qt::Key_Return);
        Settle();
      }
      DriveGridsIn(frame, QString::fromLatin1(w.where));
      if (QTest::currentTestFailed()) return;
      frame->close();
      Settle();
    }
    QVERIFY(m_gridCells > before);
    qInfo("grid cells covered: %d", m_gridCells);
    Prompts().messages.clear();
  }

  // The small dialogs with numeric fields, opened as a person opens them (while the network is
  // as the file gave it).
  void dialogs() {
    RunDialogsThroughTheDriver();
    CNetworkLayoutMainFrame* frame = LayoutFrame();
    Choose({"View", "Network Diagram Mode", "Normal Mode"});
    // Add Signalled Node..., then the new node put down with a click.
    Choose({"Network", "Add Signalled Node..."});
    if (QTest::currentTestFailed()) return;
    CNetworkLayoutView* layout = frame->GetView();
    QTest::mouseClick(layout, Qt::LeftButton, {}, layout->rect().center());
    Settle();
    QCOMPARE(layout->GetPlacement(), CNetworkLayoutView::PlaceNone);

    // Stage Properties of a stage chosen in the stage view.
    CKelvorNetwork& net = Doc()->GetNetwork();
    for (const auto& [number, node] : net.GetNodes()->ByNumber())
      if (static_cast<CKelvorNode*>(node)->IsSignalled()) {
        Doc()->SelectNode(static_cast<CKelvorNode*>(node));
        break;
      }
    Choose({"View", "Show Stage View"});
    QMdiSubWindow* stageFrame = Main()->MdiArea()->activeSubWindow();
    CStageView* stages = stageFrame ? stageFrame->findChild<CStageView*>() : nullptr;
    QVERIFY(stages);
    QVERIFY(QTest::qWaitForWindowExposed(stages));
    {
      // A click in the first stage's box chooses it.
      CWidgetDC dc(stages);
      stages->OnPrepareDC(dc);
      std::unique_ptr<CStageViewRenderer> renderer = stages->CreateStageRenderer(&dc);
      QVERIFY(renderer);
      std::optional<QPoint> box;
      for (int y = 2; !box && y < stages->height(); y += 4)
        for (int x = 2; !box && x < stages->width(); x += 4) {
          CPoint logical{x, y};
          dc.DPtoLP(&logical);
          if (renderer->ElementAtPoint(logical)) box = QPoint(x, y);
        }
      QVERIFY(box);
      QTest::mouseClick(stages, Qt::LeftButton, {}, *box);
    }
    QVERIFY(stages->GetSelectedStage());
    Choose({"Stage", "Edit Stage Properties..."});
    if (QTest::currentTestFailed()) return;

    // New link delay and bonus green from the node pane's pages.
    Choose({"View", "Show Network Layout View"});
    Settle();
    for (const char* caption : {"Link Delays", "Bonus Greens"}) {
      QWidget* pane = frame->GetShownPane();
      auto* sheet = pane->findChild<CDmvPropertySheet*>();
      QVERIFY(sheet);
      for (int i = 0; i < int(sheet->GetPages().size()); ++i)
        if (sheet->GetPages()[std::size_t(i)]->GetCaption() == QLatin1String(caption)) sheet->GetTabBar()->setCurrentIndex(i);
      Settle();
      for (QPushButton* button : sheet->GetActivePage()->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("New") && button->isEnabled()) {
          QTest::mouseClick(button, Qt::LeftButton);
          break;
        }
      Settle();
      if (QTest::currentTestFailed()) return;
    }

    // The card review's value prompt.
    int value = 12;
    CCardValuePrompt(Main()).Edit(value);
    Settle();
  }

  // The panes of the layout window: the node, link, connector, label and print page panes with
  // every page, each for an object that shows all of its fields; then the animation bar.
  void layoutWindowPanesAndBar() {
    CNetworkLayoutMainFrame* frame = LayoutFrame();
    QVERIFY(frame);
    CKelvorNetwork& net = Doc()->GetNetwork();
    // Every node and every link, so that the pages shown only for some (flares, give-way,
    // timings, signalled nodes) are met; a field is driven once.
    for (const auto& [number, node] : net.GetNodes()->ByNumber()) {
      Doc()->SelectNode(static_cast<CKelvorNode*>(node));
      Settle();
      DriveSheetsIn(frame->GetShownPane(), QStringLiteral("Node pane"));
      if (QTest::currentTestFailed()) return;
    }
    for (const auto& [number, link] : net.GetLinks()->ByNumber()) {
      Doc()->SelectLink(static_cast<CKelvorLink*>(link));
      Settle();
      DriveSheetsIn(frame->GetShownPane(), QStringLiteral("Link pane"));
      if (QTest::currentTestFailed()) return;
    }
    // An entry link's bus values open on it (the connector's on any).
    for (const auto& [number, link] : net.GetLinks()->ByNumber()) {
      auto* l = static_cast<CKelvorLink*>(link);
      if (l->HasInflows() || !l->IsMajorLink()) continue;
      Doc()->SelectLink(l);
      Settle();
      DriveSheetsIn(frame->GetShownPane(), QStringLiteral("Link pane"));
      break;
    }
    if (QTest::currentTestFailed()) return;
    CKelvorLinkConnectors::CLinkConnectorIter connectors(*net.GetLinkConnectors());
    if (CKelvorLinkConnector* connector = connectors.First()) {
      Doc()->SelectLinkConnector(connector);
      Settle();
      DriveSheetsIn(frame->GetShownPane(), QStringLiteral("Connector pane"));
      if (QTest::currentTestFailed()) return;
    }
    CLabels& labels = Doc()->GetDocData().GetLabels();
    QVERIFY(labels.GetCount() > 0);
    Doc()->SelectLabel(labels.GetLabel(1));
    Settle();
    DriveSheetsIn(frame->GetShownPane(), QStringLiteral("Label pane"));
    if (QTest::currentTestFailed()) return;

    Choose({"View", "Network Diagram Mode", "Print Layout Mode"});
    QVERIFY(Doc()->GetDocData().GetPrintPages().GetCount() > 0);
    Doc()->SelectPrintPage(Doc()->GetDocData().GetPrintPages().GetPage(1));
    Settle();
    DriveSheetsIn(frame->GetShownPane(), QStringLiteral("Print page pane"));
    if (QTest::currentTestFailed()) return;
    // The title block's other side is sized with the block at the bottom, chosen with the keys.
    auto* position = frame->GetShownPane()->findChild<QComboBox*>(QString::number(CPrintPagePropertyPageGeneral::IdTitleBlockPosition));
    QVERIFY(position);
    position->setFocus(Qt::OtherFocusReason);
    while (position->currentText() != QLatin1String("Bottom") && position->currentIndex() + 1 < position->count())
      QTest::keyClick(position, Qt::Key_Down);
    Settle();
    DriveSheetsIn(frame->GetShownPane(), QStringLiteral("Print page pane"));
    if (QTest::currentTestFailed()) return;

    Choose({"View", "Network Diagram Mode", "Signal Animation Mode"});
    DriveFieldsIn(frame->GetDialogBar(), QStringLiteral("Signal animation bar"), true);
  }

  // The windows of their own: network parameters, cycle-time optimisation, TRANSYT graphs (with
  // its properties pane), time-distance, stage timings.
  void windowsOfTheirOwn() {
    const struct {
      QStringList menu;
      int viewType;
      const char* where;
    } windows[] = {{{"Network", "Show Network Parameters View"}, ViewTypeNetworkParameters, "Network parameters"},
                   {{"View", "Show Cycletime Optimisation View"}, ViewTypeCycleTimeOpt, "Cycle-time optimisation"},
                   {{"View", "Show TRANSYT Graphs View"}, ViewTypeTransytGraphs, "TRANSYT graphs"},
                   {{"View", "Show Time-Distance Diagram View"}, ViewTypeTimeDistance, "Time-distance"},
                   {{"View", "Show Stage Timings View"}, ViewTypeStageTimings, "Stage timings"}};
    Doc()->SelectNode(Doc()->GetNetwork().GetNodes()->FindNode(
        Doc()->GetNetwork().GetNodes()->ByNumber().begin()->first));
    for (const auto& w : windows) {
      Choose(w.menu);
      QWidget* view = nullptr;
      for (QWidget* v : Doc()->GetViews())
        if (auto* part = dynamic_cast<CGenericResizeableView*>(v); part && part->GetViewType() == w.viewType) view = v;
      QMdiSubWindow* frame = view ? GetMDIChildOfView(view) : nullptr;
      QVERIFY2(frame, w.where);
      // Scale edits are open only for graphs not scaled by themselves.
      for (QCheckBox* box : frame->findChildren<QCheckBox*>(QStringLiteral("1288")))
        if (box->isChecked() && box->isEnabled()) QTest::mouseClick(box, Qt::LeftButton);
      Settle();
      DriveSheetsIn(frame, QString::fromLatin1(w.where));
      if (QTest::currentTestFailed()) return;
      DriveFieldsIn(frame, QString::fromLatin1(w.where), true);
      if (QTest::currentTestFailed()) return;
      if (w.viewType == ViewTypeNetworkParameters) {
        // A link on the first graph page, chosen with the keys, so that the graphs have scales.
        auto* sheet = frame->findChild<CDmvPropertySheet*>();
        for (int i = 0; i < int(sheet->GetPages().size()); ++i)
          if (sheet->GetPages()[std::size_t(i)]->GetCaption() == QLatin1String("Graph Layout Definition"))
            sheet->GetTabBar()->setCurrentIndex(i);
        Settle();
        auto* slot = sheet->GetActivePage()->findChild<CChoiceCombo*>();
        QVERIFY(slot);
        if (!slot->isEnabled())  // no page yet: "New Page"
          for (QPushButton* button : sheet->GetActivePage()->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("New Page")) QTest::mouseClick(button, Qt::LeftButton);
        Settle();
        QVERIFY(slot->isEnabled());
        slot->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(slot, Qt::Key_Down);
        QTest::keyClick(slot, Qt::Key_Down);
        QTest::keyClick(slot, Qt::Key_Tab);
        Settle();
        QVERIFY(Doc()->GetNetwork().GetGraphPlotPages().GetTotalPlots() > 0);
      }
    }
  }

  // The report builder: a report with a fragment of every kind the builder offers, each options
  // view driven as its fragment is selected.
  void reportOptionsViews() {
    Choose({"Reports", "Report Builder..."});
    auto* view = Main()->findChild<CKelvorReportBuilderView*>();
    QVERIFY(view);
    auto* frame = dynamic_cast<CReportBuilderMainFrame*>(GetMDIChildOfView(view));
    QVERIFY(frame);
    QTest::mouseClick(view->findChild<QPushButton*>(QString::number(CReportBuilderView::IdCreateReport)), Qt::LeftButton);
    Settle();
    auto* kinds = view->findChild<QComboBox*>(QString::number(CReportBuilderView::IdKinds));
    auto* add = view->findChild<QPushButton*>(QString::number(CReportBuilderView::IdAdd));
    QVERIFY(kinds && add && kinds->count() > 0);
    for (int k = 0; k < kinds->count(); ++k) {
      kinds->setCurrentIndex(k);
      QTest::mouseClick(add, Qt::LeftButton);
      Settle();
      QWidget* options = frame->GetSplitter()->GetShownView(0, 1);
      QVERIFY(options);
      DriveFieldsIn(options, QStringLiteral("Report options: ") + kinds->itemText(k), false);
      if (QTest::currentTestFailed()) return;
    }
  }

  // The option sheets of the File menu.
  void optionSheets() {
    RunDialogsThroughTheDriver();
    for (const char* item : {"Program Options...", "Default Options...", "Graphics Options..."}) {
      Choose({"File", item});
      if (QTest::currentTestFailed()) return;
    }
  }

  void everyFieldWasDeclaredAndEveryDialogMet() {
    SetModalRunner({});
    // Every numeric field of the windows still open was driven.
    std::vector<std::string> missed;
    for (QWidget* w : Main()->findChildren<QWidget*>())
      if (NumberRuleOf(w) && !m_seen.count(w)) {
        QString where;
        for (QWidget* up = w; up; up = up->parentWidget())
          if (auto* page = qobject_cast<CDmvPropertyPage*>(up)) where = page->GetCaption() + QStringLiteral(" ") +
                                                                        QString::fromLatin1(page->metaObject()->className());
        missed.push_back((where + " / " + FieldName(w)).toStdString());
      }
    for (const std::string& field : missed) qWarning("field never driven: %s", field.c_str());
    QVERIFY(missed.empty());
    for (const std::string& field : m_undeclared) qWarning("undeclared field: %s", field.c_str());
    QVERIFY(m_undeclared.empty());
    for (const auto& [type, name] : NumberFieldDialogs())
      QVERIFY2(m_dialogsSeen.count(type) != 0, (std::string("dialog never opened: ") + name).c_str());
    QVERIFY(m_covered > 0);
    for (const std::string& name : m_names) qInfo("field: %s", name.c_str());
    qInfo("typed fields covered: %d", m_covered);
  }
};

}  // namespace

QTEST_MAIN(TypedFieldsTest)
#include "qtest_typed_fields.moc"
