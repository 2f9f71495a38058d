/*
 * Shows one node's intergreens as an editable grid and offers the same grid to the clipboard and
 * to DXF. On the initial update and on later ones, node and network are read from the document
 * into m_provider, which drawing, copying and exporting then question. A changed value goes out
 * through the document as a network hint, on which views take their model afresh. The frame ties
 * the bar's node selector to the view, and caption and selector are renewed together.
 */
#include "timing/link_intergreen_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "printing/renderer_to_dxf.h"
#include "viewcore/node_stage_view_logic.h"
#include "viewkit/qt_save_file_dialog.h"
#include "viewkit/renderer_clipboard.h"
#include "viewkit/widget_ancestors.h"

namespace {

CLinkIntergreenViewChildFrame* FrameOf(const QWidget* view) {
  return FindAncestor<CLinkIntergreenViewChildFrame>(view);
}

// The grid as copies and exports draw it: from a cache of its own, so that the view's answers stay
// as they are, with the provider's highlight flag cleared until it is done.
class CPlainGridDrawing {
public:
  CPlainGridDrawing(CLinkIntergreenGridDataProvider& provider, const CGridCurrentCell& current)
      : m_provider(provider), m_highlight((provider.m_bHighlight = false, true)), m_renderer(Cache(provider), current) {}
  ~CPlainGridDrawing() { m_provider.m_bHighlight = m_highlight; }
  CGridViewRenderer& Renderer() { return m_renderer; }

private:
  // Runs inside m_renderer's initialiser, so m_cache must stay declared before m_renderer: members
  // are constructed in declaration order, and the renderer would otherwise be handed a cache that
  // does not exist yet.
  CGridViewCache& Cache(CGridDataProvider& provider) {
    m_cache.SetProvider(&provider);
    return m_cache;
  }
  CLinkIntergreenGridDataProvider& m_provider;
  bool m_highlight;
  CGridViewCache m_cache;
  CGridViewRenderer m_renderer;
};

}  // namespace

CLinkIntergreenView::CLinkIntergreenView(QWidget* parent) : CGridView(parent) {
  // The application is looked up when a message is due, not here; with no instance the text is
  // dropped.
  m_provider.SetMessageBox([](const std::string& text) {
    if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(text);
  });
}

CKelvorDoc* CLinkIntergreenView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

CKelvorNode* CLinkIntergreenView::GetIntergreensNode() const { return FindNodeOfView(GetKelvorDoc(), m_nKey); }

void CLinkIntergreenView::TakeModelFromDocument() {
  CKelvorDoc* doc = GetKelvorDoc();
  // Both pointers are replaced together, null included, so that after an update the provider keeps
  // nothing from a network that an undo has replaced.
  m_provider.SetNode(GetIntergreensNode());
  m_provider.SetNetwork(doc != nullptr ? &doc->GetNetwork() : nullptr);
}

void CLinkIntergreenView::OnInitialUpdate() {
  // Model, flag and title are in place before the base class runs, so its initial update finds a
  // filled provider.
  TakeModelFromDocument();
  m_provider.m_bInitialised = true;
  UpdateTitle();
  CGridView::OnInitialUpdate();
}

void CLinkIntergreenView::OnUpdate(QWidget* sender, unsigned hint) {
  // Only the exact value is skipped: geometry combined with another hint, such as 64 + 1 = 65,
  // still goes through the full update.
  if (hint == HintGeometry) return;
  TakeModelFromDocument();
  UpdateTitle();
  CGridView::OnUpdate(sender, hint);
}

void CLinkIntergreenView::OnDraw(CDeviceContext& dc) {
  std::string message;
  if (m_provider.HasGridData(message)) CGridView::OnDraw(dc);
  else DrawNoDataMessage(dc, message);
}

void CLinkIntergreenView::OnGridDataChanged() {
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

void CLinkIntergreenView::UpdateTitle() {
  CLinkIntergreenViewChildFrame* frame = FrameOf(this);
  if (frame == nullptr) return;
  frame->SetCaption(QString::fromStdString(NodeViewTitle(kViewName, m_nKey, GetIntergreensNode())));
  UpdateNodeSelector();
}

void CLinkIntergreenView::UpdateNodeSelector() {
  CLinkIntergreenViewChildFrame* frame = FrameOf(this);
  CKelvorDoc* doc = GetKelvorDoc();
  if (frame == nullptr || doc == nullptr) return;
  FillNodeListOfView(*frame->GetDialogBar(), *doc, m_nKey);
}

void CLinkIntergreenView::OnNodePicked(int data) { PickNodeOfView(*this, data); }

// ---- clipboard and DXF ----

bool CLinkIntergreenView::CanCopyDiagram() const {
  std::string message;
  return HadInitialUpdate() && m_provider.HasGridData(message);
}

void CLinkIntergreenView::CopyDiagram() {
  if (!CanCopyDiagram()) return;
  // The drawing lives until the function returns, so the headings stay plain while the copy is
  // made and the flag is set again afterwards.
  CPlainGridDrawing drawing(m_provider, Controller().Current());
  CopyRendererToClipboard(drawing.Renderer());
}

void CLinkIntergreenView::ExportDxf() {
  if (!CanExportDxf()) return;
  CPlainGridDrawing drawing(m_provider, Controller().Current());
  CQtSaveFileDialog desktopDialog(this);
  CSaveFileDialog& dialog = m_saveDialog != nullptr ? *m_saveDialog : desktopDialog;
  CRendererToDxf exporter(drawing.Renderer(), dialog);
  // Of the possible results only Failed is reported; any other ends the command without a message.
  if (exporter.Export(GetDocument()->GetExportName(), kDxfName) == CRendererToDxf::EResult::Failed)
    if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(exporter.Error());
}

// ---- CLinkIntergreensDialogBar ----

CLinkIntergreensDialogBar::CLinkIntergreensDialogBar(QWidget* parent)
    : QWidget(parent), CSelectableNodeDialogBarComponent(kComboId), m_combo(new QComboBox) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  // Label and combo are created without a parent; adding them to the layout makes the bar their
  // owner.
  layout->addWidget(new QLabel(QStringLiteral("Show:")));
  m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  layout->addWidget(m_combo);
  layout->addStretch(1);
}

// ---- CLinkIntergreenViewChildFrame ----

CLinkIntergreenViewChildFrame::CLinkIntergreenViewChildFrame(CMultiViewDocument* document, CLinkIntergreenView* view)
    : CGridViewChildFrame(document, view, new CLinkIntergreensDialogBar), m_view(view),
      m_bar(static_cast<CLinkIntergreensDialogBar*>(GetBar())) {
  // The static_cast of GetBar() above relies on the base initialiser having been given a
  // CLinkIntergreensDialogBar; another bar type there needs another cast.
  m_bar->AttachCombo(m_bar->ComboBox(), view, [view](int data) { view->OnNodePicked(data); });
  SetCaption(QString::fromLatin1(CLinkIntergreenView::kViewName));
  SetSmallestTrackingSize(QSize(250, 150));
  resize(450, 300);
}
