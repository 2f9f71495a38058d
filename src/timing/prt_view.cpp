/*
 * Shows the text of the document's current result in a read-only editor, with lines shaded and
 * columns coloured where BuildPrtViewText sets marks. FillText makes every refill and records a
 * snapshot of the state it showed, which OnUpdate compares with the present state to find out
 * whether the text is out of date. The bar's controls call into the view, and the view sets them
 * with their signals blocked, so the two do not set each other off. The text size is held in the
 * preferences, not in the view.
 */
#include "timing/prt_view.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "document/change_hints.h"
#include "document/command_router.h"
#include "document/command_ids.h"
#include "document/document_with_undo.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "platform/file_system.h"
#include "timing/flow_group_swatch.h"
#include "viewcore/prt_view_text.h"
#include "viewkit/widget_ancestors.h"
#include "viewkit/elided_label.h"
#include "document/shown_text.h"

namespace {

constexpr int kMinTextSize = 2;
constexpr int kMaxTextSize = 20;

CPrtViewChildFrame* FrameOf(const QWidget* view) {
  return FindAncestor<CPrtViewChildFrame>(view);
}

}  // namespace

CPrtView::CPrtView(QWidget* parent) : TResizeableWidget(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);
  AddCommand(kSaveCommand, [this] { SavePrt(); }, [this](CCommandUpdate& u) { u.Enable(CanSavePrt()); });
  // Undo here is the document's, not the text's.
  AddCommand(
      kelvor::cmd::EditUndo,
      [this] {
        if (CKelvorDoc* doc = GetKelvorDoc()) doc->OnEditUndo();
      },
      [this](CCommandUpdate& u) {
        // The cast of a null document gives null as well, so the command is disabled without one.
        auto* undo = dynamic_cast<CDocumentWithUndo*>(GetKelvorDoc());
        u.Enable(undo != nullptr && undo->CanUndo());
      });
}

CKelvorDoc* CPrtView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

CTransytResult* CPrtView::GetResult() const {
  CKelvorDoc* doc = GetKelvorDoc();
  return doc != nullptr ? doc->GetCurrentTransytResult() : nullptr;
}

// The font is set before the text is filled, because FillText copies the widget's font into each
// new document.
void CPrtView::OnInitialUpdate() {
  TResizeableWidget::OnInitialUpdate();
  ApplyTextSize(Preferences().PRTViewerFontSize);
  if (CPrtViewChildFrame* frame = FrameOf(this)) frame->GetDialogBar()->SetTextSize(Preferences().PRTViewerFontSize);
  FillText();
  UpdateDialogBar();
}

void CPrtView::OnUpdate(QWidget*, unsigned hint) {
  // Refilled on the hints of a change to the results, and whenever the results it shows are no
  // longer those of the document, whatever the hint: it never shows results that are gone.
  if ((hint & (HintTransytResults | HintDisplay | HintFlowGroups)) == 0 && m_shown == ShownState()) return;
  FillText();
  UpdateDialogBar();
}

// The result pointer alone would not show a change made in place, so the selected set, the number
// of sets and the text size are compared too. A change that leaves all of these equal is picked up
// only through the hints.
CPrtView::CShownState CPrtView::ShownState() const {
  const CTransytResult* result = GetResult();
  CKelvorDoc* doc = GetKelvorDoc();
  CShownState state;
  state.result = result;
  state.hasResults = HasTransytResults(result);
  state.selectedSet = doc != nullptr ? doc->GetDocData().GetSelectedResultSet() : 0;
  state.setCount = result != nullptr ? result->GetResultSetCount() : 0;
  state.textSize = result != nullptr ? result->GetPrtText().size() : 0;
  return state;
}

void CPrtView::ApplyTextSize(int points) {
  // Liberation Mono has the metrics of Courier New.
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::TypeWriter);
  font.setBold(true);
  font.setPointSize(points);
  setFont(font);
}

void CPrtView::FillText() {
  CKelvorDoc* doc = GetKelvorDoc();
  const CTransytResult* result = GetResult();
  const int selectedSet = doc != nullptr ? doc->GetDocData().GetSelectedResultSet() : 0;
  const CPrtViewText shown = BuildPrtViewText(result, selectedSet, m_entireFile);
  // Taken in the same call that builds the text, so the snapshot always describes what is on
  // screen.
  m_shown = ShownState();
  // The scroll bar of a plain text editor counts lines, so its value can be put back after the
  // document is replaced; a shorter text limits it to its own range.
  const int topLine = verticalScrollBar()->value();
  // The text and its marks are made in a document of their own and handed over whole: marks kept
  // as the text's own formats cost nothing more to draw, where a selection laid over the text
  // lays its line out at once and is worked out again at every change.
  auto* text = new QTextDocument(this);
  // QPlainTextEdit accepts only documents that use this layout class.
  text->setDocumentLayout(new QPlainTextDocumentLayout(text));
  text->setUndoRedoEnabled(false);
  // A new document does not take over the editor's font by itself.
  text->setDefaultFont(font());
  text->setPlainText(QString::fromStdString(shown.text));
  QTextCursor cursor(text);
  // Groups all the format changes into one edit, so the document is not processed anew for each
  // mark.
  cursor.beginEditBlock();
  QTextBlockFormat shade;
  shade.setBackground(QColor(230, 230, 230));
  QTextCharFormat columns;
  columns.setForeground(QColor(255, 0, 0));
  for (const CPrtTextMark& mark : shown.marks) {
    const QTextBlock block = text->findBlockByNumber(mark.line);
    // A mark beyond the last line is skipped.
    if (!block.isValid()) continue;
    if (mark.shadeLine) {
      cursor.setPosition(block.position());
      cursor.mergeBlockFormat(shade);
    }
    if (mark.highlightColumns && mark.lastColumn > mark.firstColumn) {
      // The block's length counts its separator too. For the line ABCDE it is 6, so length is 5,
      // and a mark from column 3 to 9 is cut to 3 to 5 and colours DE.
      const int length = block.length() - 1;
      cursor.setPosition(block.position() + std::min(mark.firstColumn, length));
      cursor.setPosition(block.position() + std::min(mark.lastColumn, length), QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(columns);
    }
  }
  cursor.endEditBlock();
  // The viewer deletes the document it held before, being that document's parent.
  setDocument(text);
  verticalScrollBar()->setValue(topLine);
}

void CPrtView::UpdateDialogBar() {
  CPrtViewChildFrame* frame = FrameOf(this);
  CKelvorDoc* doc = GetKelvorDoc();
  if (frame == nullptr || doc == nullptr) return;
  const CKelvorNetwork& network = doc->GetNetwork();
  // Without a current group the bar gets an empty name and colour 0.
  const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
  CPrtDialogBar* bar = frame->GetDialogBar();
  bar->ShowFlowGroup(group != nullptr ? group->GetTitle() : std::string(), group != nullptr ? group->GetColour() : 0);
  // Without the blocker a changed tick would call OnDisplayEntireFile, which scrolls to the top
  // and fills the text again.
  const QSignalBlocker blocker(bar->EntireFileBox());
  bar->EntireFileBox()->setChecked(m_entireFile);
  bar->SaveButton()->setEnabled(CanSavePrt());
}

// Setting the font is enough to resize the text shown, so no refill is needed and the marks stay.
void CPrtView::OnTextSize(int points) {
  if (points == Preferences().PRTViewerFontSize) return;
  Preferences().PRTViewerFontSize = points;
  ApplyTextSize(points);
}

void CPrtView::OnDisplayEntireFile(bool entire) {
  m_entireFile = entire;
  // Has to come before FillText, which restores the scroll position it finds. A line number from
  // the extract means another place in the entire file, so the view starts at the top.
  verticalScrollBar()->setValue(0);
  FillText();
}

bool CPrtView::CanSavePrt() const { return HasTransytResults(GetResult()); }

// The command can be called whatever the button shows, so the conditions are tested again;
// CanSavePrt also covers the use of GetResult below.
void CPrtView::SavePrt() {
  CMultiViewApp* app = CMultiViewApp::Instance();
  CKelvorDoc* doc = GetKelvorDoc();
  if (app == nullptr || doc == nullptr || !CanSavePrt()) return;
  const std::string proposed = ProposedPrtFileName(doc->GetPathName(), doc->GetTitle());
  const std::optional<std::string> path =
      app->Prompts().AskSaveFileName("Save PRT File As", proposed, "PRT Files (*.prt)");
  if (!path) return;
  // Written whole or not at all: a failed save keeps the file that was there.
  if (!kelvor::WriteFileAtomically(*path, PrtFileBytes(GetResult()->GetPrtText()))) {
    // Copied at once, since building the message could change errno.
    const int error = errno;
    app->Prompts().ShowMessage("The PRT file could not be saved as " + *path + ": " + std::strerror(error));
  }
}

// ---- the bar and the frame ----

CPrtDialogBar::CPrtDialogBar(QWidget* parent)
    : QWidget(parent), m_swatch(MakeFlowGroupSwatch()), m_name(new CElidedLabel(QStringLiteral("Flow Group Name"))),
      m_slider(new QSlider(Qt::Horizontal)), m_entire(new QCheckBox(QStringLiteral("Display Entire PRT File"))),
      m_save(new QPushButton(QStringLiteral("Save Prt To File..."))) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  // Keeps a name containing angle brackets from being read as markup.
  m_name->setTextFormat(Qt::PlainText);
  m_name->setMinimumWidth(80);
  m_slider->setRange(kMinTextSize, kMaxTextSize);
  m_slider->setPageStep(2);
  m_slider->setMaximumWidth(160);
  layout->addWidget(m_swatch);
  layout->addWidget(m_name, 1);
  layout->addWidget(new QLabel(QStringLiteral("Text Size")));
  layout->addWidget(m_slider);
  layout->addWidget(m_entire);
  layout->addWidget(m_save);
}

void CPrtDialogBar::ShowFlowGroup(const std::string& name, COLORREF colour) {
  m_name->setText(ShownText(name));
  ShowFlowGroupSwatch(m_swatch, colour);
  m_swatch->update();
}

// Blocked so that showing the stored size does not come back as a change made by the user.
void CPrtDialogBar::SetTextSize(int points) {
  const QSignalBlocker blocker(m_slider);
  m_slider->setValue(points);
}

CPrtViewChildFrame::CPrtViewChildFrame(CMultiViewDocument* document, CPrtView* view)
    : CMultiViewChildFrame(document), m_view(view), m_bar(new CPrtDialogBar) {
  SetBarAndView(m_bar, view);
  // Passing view as context ends the connection when the view is destroyed, so the captured
  // pointer is not used afterwards.
  QObject::connect(m_bar->TextSizeSlider(), &QSlider::valueChanged, view, [view](int v) { view->OnTextSize(v); });
  QObject::connect(m_bar->EntireFileBox(), &QCheckBox::toggled, view, [view](bool on) { view->OnDisplayEntireFile(on); });
  CCommandRouter::ConnectButton(m_bar->SaveButton(), CPrtView::kSaveCommand, [view] { view->SavePrt(); });
  SetCaption(QStringLiteral("PRT Viewer"));
  SetSmallestTrackingSize(QSize(400, 150));
  resize(720, 400);
}
