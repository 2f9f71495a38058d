/*
 * Shows the current flow group's TRANSYT deck in a grid and passes edits on to the document.
 * BuildDeck is the centre: it makes a deck from the network, or an empty one, and lends it to the
 * grid's data provider while the view keeps ownership. An edit reaches OnGridDataChanged, whose
 * hint brings OnUpdate, and so BuildDeck, round again. The validity found in BuildDeck decides in
 * OnDraw between grid and message.
 */
#include "timing/transyt_card_view.h"

#include <QHBoxLayout>
#include <QLabel>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_network.h"
#include "timing/flow_group_swatch.h"
#include "transyt/transyt_file_data.h"
#include "viewkit/widget_ancestors.h"
#include "viewkit/elided_label.h"
#include "document/shown_text.h"

namespace {

// Null while no such frame stands above the view; UpdateDialogBar then leaves the bar alone.
CTransytCardViewChildFrame* FrameOf(const QWidget* view) {
  return FindAncestor<CTransytCardViewChildFrame>(view);
}

}  // namespace

CTransytCardView::CTransytCardView(QWidget* parent) : CGridView(parent) {}

CTransytCardView::~CTransytCardView() = default;

CKelvorDoc* CTransytCardView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

void CTransytCardView::BuildDeck() {
  CKelvorDoc* doc = GetKelvorDoc();
  std::unique_ptr<CTransytFileData> deck;
  m_validForExport = false;
  if (doc != nullptr) {
    CKelvorNetwork& network = doc->GetNetwork();
    const int fg = network.GetCurrentFlowGroupId();
    m_validForExport = doc->IsValidForExport(fg);
    if (m_validForExport) {
      // Building can still throw after the validity check has passed; that ends in the same
      // not-valid state, so OnDraw shows the message.
      try {
        deck = std::make_unique<CTransytFileData>(&network, fg, false);
      } catch (const std::exception&) {
        m_validForExport = false;
      }
    }
    m_provider.SetNetwork(&network);
    m_provider.SetFlowGroupId(fg);
  } else {
    m_provider.SetNetwork(nullptr);
  }
  // Without a document, with a network that is not valid or after a failed build, an empty deck
  // stands in, so the provider is handed a non-null deck in each case.
  if (deck == nullptr) deck = std::make_unique<CTransytFileData>();
  // The provider takes the new deck before the old one goes.
  m_provider.SetDeck(deck.get());
  m_deck = std::move(deck);
}

void CTransytCardView::OnInitialUpdate() {
  // The provider has its deck and is marked initialised before the base class's first update runs.
  BuildDeck();
  m_provider.m_bInitialised = true;
  CGridView::OnInitialUpdate();
  UpdateDialogBar();
}

void CTransytCardView::OnUpdate(QWidget* sender, unsigned hint) {
  if ((hint & (HintNetworkData | HintFlowGroups)) != 0) {
    BuildDeck();
    CGridView::OnUpdate(sender, hint);
  } else if (CKelvorDoc* doc = GetKelvorDoc()) {
    // The network object outlives no undo; keep the provider on the present one.
    m_provider.SetNetwork(&doc->GetNetwork());
  }
  UpdateDialogBar();
}

void CTransytCardView::OnDraw(CDeviceContext& dc) {
  if (m_validForExport) CGridView::OnDraw(dc);
  else DrawNoDataMessage(dc, kNotValidMessage);
}

void CTransytCardView::OnGridDataChanged() {
  CKelvorDoc* doc = GetKelvorDoc();
  if (doc == nullptr) return;
  // A graph plot page rebuilt away is no longer the one clicked.
  if (doc->GetDocData().GetClickedGraph() >= doc->GetNetwork().GetGraphPlotPages().GetCount())
    doc->GetDocData().SetClickedGraph(-1);
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

void CTransytCardView::UpdateDialogBar() {
  CTransytCardViewChildFrame* frame = FrameOf(this);
  CKelvorDoc* doc = GetKelvorDoc();
  if (frame == nullptr || doc == nullptr) return;
  CKelvorNetwork& network = doc->GetNetwork();
  const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
  if (group == nullptr) frame->GetDialogBar()->ShowFlowGroup(QString(), RGB(255, 255, 255));
  else frame->GetDialogBar()->ShowFlowGroup(ShownText(group->GetTitle()), group->GetColour());
}

// ---- CTransytCardViewDialogBar ----

CTransytCardViewDialogBar::CTransytCardViewDialogBar(QWidget* parent)
    : QWidget(parent), m_swatch(MakeFlowGroupSwatch()), m_name(new CElidedLabel(QStringLiteral("Flow Group Name"))) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  // Adding the labels to the layout makes the bar their parent, which deletes them with it.
  layout->addWidget(m_swatch);
  layout->addWidget(m_name);
  layout->addStretch(1);
}

void CTransytCardViewDialogBar::ShowFlowGroup(const QString& name, COLORREF colour) {
  m_name->setText(name);
  ShowFlowGroupSwatch(m_swatch, colour);
}

// ---- CTransytCardViewChildFrame ----

CTransytCardViewChildFrame::CTransytCardViewChildFrame(CMultiViewDocument* document, CTransytCardView* view)
    : CGridViewChildFrame(document, view, new CTransytCardViewDialogBar), m_view(view),
      m_bar(static_cast<CTransytCardViewDialogBar*>(GetBar())) {
  // m_bar was cast without a check: it relies on GetBar handing back the bar created in the base
  // class initialiser.
  SetCaption(QString::fromLatin1(CTransytCardView::kViewName));
  SetSmallestTrackingSize(QSize(250, 150));
  resize(935, 500);
}
