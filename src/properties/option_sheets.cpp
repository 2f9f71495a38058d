/*
 * Runs the three tabbed option dialogs and the editing cycle their pages share. A page takes a
 * working copy of the preferences when first shown, its controls change only that copy, and OK has
 * each page that was shown write its own part back; Cancel just drops the copies. Typed values
 * enter the copy when the focus leaves a field, so accepting first takes the focus away and stops
 * if an entry is refused. The functions at the end open a sheet modally and bring the document's
 * views up to date.
 */
#include "properties/option_sheets.h"

#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

namespace {
// Calls a handler when its field loses the focus. Switching to another window or opening a popup
// such as a context menu does not count, since the user will return to the same field. The event
// is never swallowed, so the field still does its own focus handling afterwards.
class CFocusLeftFilter : public QObject {
public:
  CFocusLeftFilter(QObject* parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) m_handler();
    }
    return false;
  }

private:
  std::function<void()> m_handler;
};
}  // namespace

void OnFocusLeft(QWidget* field, std::function<void()> handler) {
  // The field is the filter's parent and deletes it, so the handler can never outlive the field it
  // refers to.
  field->installEventFilter(new CFocusLeftFilter(field, std::move(handler)));
}

// Moves a typed number into a setting and reports what happened. An entry not edited since it was
// last filled, or one already refused, is Untouched, so the user is not told twice about the same
// mistake. The setting changes only when the result is Taken.
ETypedSetting TakeTypedSetting(QLineEdit* edit, int& setting, const std::function<std::string(int)>& check) {
  if (!edit->isModified() || IsRefusalPending(edit)) return ETypedSetting::Untouched;
  const std::optional<int> value = TakeNumberField(edit);
  if (!value) return ETypedSetting::Refused;
  // An empty check function means there is no further rule; otherwise an empty string means the
  // value is accepted.
  if (const std::string refusal = check ? check(*value) : std::string(); !refusal.empty()) {
    RefuseField(edit, refusal);
    return ETypedSetting::Refused;
  }
  setting = *value;
  // Leaving the field again without typing now counts as untouched.
  edit->setModified(false);
  return ETypedSetting::Taken;
}

CColourSwatch::CColourSwatch(int id, QWidget* parent) : QFrame(parent) {
  setObjectName(QString::number(id));
  setFrameShape(QFrame::Box);
  setMinimumSize(44, 18);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CColourSwatch::SetColour(COLORREF colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  update();
}

void CColourSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(m_colour));
  painter.setPen(QColor(64, 64, 64));
  // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
  // reduced by one: for a 44 by 18 swatch the frame runs from pixel 0 to 43 and from 0 to 17.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

CPreferencesPage::CPreferencesPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

// Runs once per page, on its first showing. Returning to a tab later must not copy the preferences
// again, or the edits made there would be lost.
void CPreferencesPage::Initialise() {
  if (m_initialised) return;
  m_initialised = true;
  m_work = Preferences();
  OnInitDialog();
}

void CPreferencesPage::showEvent(QShowEvent* event) {
  Initialise();
  QWidget::showEvent(event);
}

CUserPrompts* CPreferencesPage::Prompts() {
  CMultiViewApp* app = CMultiViewApp::Instance();
  return app ? &app->Prompts() : nullptr;
}

CPreferencesSheet::CPreferencesSheet(const QString& caption, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  m_tabs = new QTabWidget(this);
  layout->addWidget(m_tabs);
  layout->addWidget(MakeOkCancelButtons(*this));
}

// The tab widget becomes the page's parent and deletes it; m_pages only refers to the pages, in
// tab order.
void CPreferencesSheet::AddPage(CPreferencesPage* page) {
  m_tabs->addTab(page, page->Caption());
  m_pages.push_back(page);
}

void CPreferencesSheet::accept() {
  // OK pressed with Enter leaves the focus in the field being edited: it gives its value first,
  // and a value refused there keeps the sheet open.
  if (IsRefusalPending(this)) return;
  // Clearing the focus sends the field a focus-out event at once, so its handler has run, and may
  // have refused the value, before the next check.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  if (IsRefusalPending(this)) return;
  // A page that was never shown has no copy of the stored preferences in m_work, so applying it
  // would write unfilled values over the real settings.
  for (CPreferencesPage* page : m_pages)
    if (page->IsInitialised()) page->OnApply();
  QDialog::accept();
}

namespace {
const CNumberFieldDialog kDefaultOptionsFields(typeid(CPreferencesDefaultsPropertySheet), "Default Options For New Files");
const CNumberFieldDialog kGraphicsOptionsFields(typeid(CPreferencesGraphicsPropertySheet), "Graphics Options");
const CTextFieldDialog kProgramOptionsTexts(typeid(CPreferencesPropertySheet), "Program Options");
const CTextFieldDialog kDefaultOptionsTexts(typeid(CPreferencesDefaultsPropertySheet), "Default Options For New Files");
}  // namespace

CPreferencesPropertySheet::CPreferencesPropertySheet(CUpdateNotificationChecker* checker, QWidget* parent)
    : CPreferencesSheet(QStringLiteral("Options"), parent),
      m_pageTransyt(new CPreferencesPageTransyt),
      m_pageCurrentSettings(new CPreferencesPageCurrentSettings(checker)) {
  AddPage(m_pageTransyt);
  AddPage(m_pageCurrentSettings);
}

CPreferencesDefaultsPropertySheet::CPreferencesDefaultsPropertySheet(QWidget* parent)
    : CPreferencesSheet(QStringLiteral("Default Options For New Files"), parent),
      m_pageNetwork(new CPreferencesPageNetworkDefaults),
      m_pageAuthor(new CPreferencesPageAuthorDefaults),
      m_pageGraphical(new CPreferencesPageGraphicalDefaults) {
  AddPage(m_pageNetwork);
  AddPage(m_pageAuthor);
  AddPage(m_pageGraphical);
}

CPreferencesGraphicsPropertySheet::CPreferencesGraphicsPropertySheet(QWidget* parent)
    : CPreferencesSheet(QStringLiteral("Graphics Options"), parent),
      m_pageDisplay(new CPreferencesPageCurrentDisplaySettings),
      m_pageNetworkColours(new CPreferencesPageCurrentNetworkColours) {
  AddPage(m_pageDisplay);
  AddPage(m_pageNetworkColours);
}

// The views are refreshed only after OK, and only if a document is open.
int RunProgramOptions(CKelvorDoc* doc, CUpdateNotificationChecker* checker, QWidget* parent) {
  CPreferencesPropertySheet sheet(checker, parent);
  const int result = RunModal(sheet);
  if (result == QDialog::Accepted && doc) doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  return result;
}

int RunDefaultOptions(QWidget* parent) {
  CPreferencesDefaultsPropertySheet sheet(parent);
  return RunModal(sheet);
}

// Unlike the program options, validation and views are refreshed whatever the result, after Cancel
// as well. Validation comes first, so the views redraw with its latest outcome.
int RunGraphicsOptions(CKelvorDoc* doc, QWidget* parent) {
  CPreferencesGraphicsPropertySheet sheet(parent);
  const int result = RunModal(sheet);
  if (doc) {
    doc->RefreshValidation();
    doc->UpdateAllViews(nullptr, HintNetworkData);
  }
  return result;
}
