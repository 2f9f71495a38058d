#pragma once
// The whole network diagram in its layers: background, grid, print zones, flow, queue and
// mean-max-queue bands, connectors, links with their stop lines, nodes, labels, the link text key
// and the hover box. The layout view, its print-out, clipboard copy and DXF export, the draft
// print preview and the diagram's report fragment each make one for one drawing, fill its
// settings (PrepareRenderer) and call Render; given a bounds rectangle it draws nothing and
// measures what it would draw. The items draw their own shapes; the renderer chooses the order,
// colours, pen styles and widths.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/link_connectors.h"
#include "platform/geometry_types.h"

class CDeviceContext;
class CDiagramLine;
class CKelvorLink;
class CKelvorLinkConnector;
class CKelvorNetwork;
class CKelvorNode;
class CLabel;
class CLabels;
class CLinkTextDisplayFormat;
class CLinkTextKeyGraphics;
class CMasterLink;
class CPrintPages;
class CLayoutSpatialIndex;
class CTransytResult;
class CTransytResultSet;

using COLORREF = std::uint32_t;

// The layout view's modes.
enum ENetworkLayoutMode {
  LayoutModeNormal = 0,
  LayoutModeLinkConnector = 1,
  LayoutModeSignalAnimation = 2,
  LayoutModeAutoLinkRepositioning = 3,
  LayoutModePrintLayout = 4
};

// The diagram's background in Auto Link Repositioning mode, and the grid's line colour.
inline constexpr COLORREF kAutoLayoutBackgroundColour = 0xC8C8C8;
inline constexpr COLORREF kGridLineColour = 0xEBEBEB;
// The pale box the hovered item is drawn again in.
inline constexpr COLORREF kHoverBoxColour = 0xE6FAFA;

// One item of the drawing (a link with what is drawn for it, a connector, a node, a label, a print
// zone, the link text key), for drawing again only what a change of geometry touched: links and
// nodes by id, connectors by key, labels by id, print zones by page, the key by 0.
struct CLayoutItemKey {
  enum EKind : std::int64_t { Link = 1, Connector, Node, Label, PrintZone, LinkTextKey };
  std::int64_t kind = 0;
  std::int64_t id = 0;
  bool operator==(const CLayoutItemKey&) const = default;
};

class CNetworkLayoutRenderer {
public:
  // Every other setting cleared and nothing hovered.
  CNetworkLayoutRenderer(CKelvorNetwork* network, CLabels* labels, CPrintPages* printPages,
                         CLinkTextKeyGraphics* linkTextKey);
  virtual ~CNetworkLayoutRenderer() = default;

  // Draws the diagram; with bounds, draws nothing and sets the bounds to everything that would be
  // drawn (background and grid left out: they fill whatever is shown). A drawing with the
  // background (the screen, paper) leaves out what lies outside the context's clip box; one
  // without it (the clipboard, DXF and report recordings, whose device is no window) draws all.
  // Texts it draws lie along lines: values of at most 24 characters, or descriptions.
  void Render(CDeviceContext* dc, CRect* bounds);
  // Whether Render would draw anything but the background and grid (what Zoom To Fit fits): nodes
  // (every link belongs to one), labels, print zones or the key. Answered from counts alone, so
  // that asking costs the same for any network.
  bool DrawsAnything() const;

  // Where each item lies, as a fingerprint of its geometry, without measuring anything: while only
  // geometry changes, an item whose fingerprint is the same is drawn as before. Without
  // networkItems, only the labels, print zones and key (which the network's notes do not follow).
  void FingerprintItems(const std::function<void(const CLayoutItemKey&, std::uint64_t)>& sink,
                        bool networkItems = true);
  // One item's fingerprint; false when the drawing holds no such item (any longer).
  bool FingerprintItem(const CLayoutItemKey& key, std::uint64_t& fingerprint);
  // The extent (logical units) of each item that `wanted` accepts (every item when it is empty),
  // measured as Render measures the whole; an item may be handed over in several pieces.
  void MeasureItems(CDeviceContext* dc, const std::function<bool(const CLayoutItemKey&)>& wanted,
                    const std::function<void(const CLayoutItemKey&, const CRect&)>& sink);
  // The same for the items given (those the drawing no longer holds are left out).
  void MeasureItems(CDeviceContext* dc, const std::vector<CLayoutItemKey>& keys,
                    const std::function<void(const CLayoutItemKey&, const CRect&)>& sink);
  // The items that can show in the box (logical units): the connectors, links and nodes the index
  // finds near it (as a drawing clipped to the box would, see m_pIndex) and every label, print
  // zone and the key. False, with nothing found, where the index does not serve.
  bool ItemsNear(const CRect& box, std::vector<CLayoutItemKey>& keys);

  // --- The settings block, copied in before drawing ---
  CKelvorNetwork* m_pNetwork;
  CLabels* m_pLabels;
  CPrintPages* m_pPrintPages;
  CLinkTextKeyGraphics* m_pLinkTextKey;
  // What the mouse is over: a link by number and a connector by key; looked up when drawn, so
  // a hover left over from before an undo draws nothing.
  std::optional<int> m_hoverLinkNumber;
  std::optional<LinkConnectorKey> m_hoverConnectorKey;
  bool m_bFillBackground = false;
  COLORREF m_backgroundColour = 0;
  bool m_bDrawConnectors = false;
  bool m_bDrawLinks = false;
  bool m_bDrawNodes = false;
  bool m_bDrawLabels = false;
  bool m_bDrawBackground = false;
  const CLinkTextDisplayFormat* m_pDisplayFormat = nullptr;
  int m_flowGroup = 0;
  int m_connectorTextHeight = 0;
  COLORREF m_connectorColour = 0;
  int m_connectorThickness = 0;
  int m_linkThickness = 0;
  bool m_bDrawStopLines = false;
  int m_stopLineTextHeight = 0;
  int m_stopLineThickness = 0;
  COLORREF m_stopLineColour = 0;
  COLORREF m_signalPriorityLinkColour = 0;
  COLORREF m_priorityLinkColour = 0;
  COLORREF m_signalLinkColour = 0;
  COLORREF m_bottleneckLinkColour = 0;
  COLORREF m_priorityBottleneckLinkColour = 0;
  COLORREF m_pedestrianLinkColour = 0;
  COLORREF m_animationGoColour = 0;
  COLORREF m_animationStopColour = 0;
  COLORREF m_animationNoSignalColour = 0;
  bool m_bAnimate = false;
  int m_animationTime = 0;
  int m_linkTextHeight = 0;
  bool m_bShowSelectionOnLinks = false;
  bool m_bShowSelectionOnNodes = false;
  COLORREF m_nodeColour = 0;
  bool m_bShowSelectionOnLabels = false;
  bool m_bDrawHover = false;
  int m_hoverSpacing = 0;
  bool m_bDrawPrintZones = false;
  bool m_bDrawLinkBands = false;
  bool m_bDrawConnectorBands = false;
  int m_linkBandSize = 0;
  int m_connectorBandSize = 0;
  COLORREF m_linkBandFillColour = 0;
  COLORREF m_linkBandOutlineColour = 0;
  COLORREF m_connectorBandFillColour = 0;
  COLORREF m_connectorBandOutlineColour = 0;
  bool m_bDrawMMQBands = false;
  COLORREF m_mmqFillColour = 0;
  COLORREF m_mmqExcessFillColour = 0;
  COLORREF m_mmqOutlineColour = 0;
  int m_mmqBandThickness = 0;
  bool m_bDrawQueueBands = false;
  COLORREF m_queueFillColour = 0;
  COLORREF m_queueOutlineColour = 0;
  int m_queueBandThickness = 0;
  const CTransytResult* m_pResults = nullptr;
  bool m_bDrawGrid = false;
  bool m_bDrawArrows = false;
  int m_resultSetNumber = 0;
  bool m_bDrawLinkTextKey = false;
  COLORREF m_selectionColour = 0;
  int m_nodeThickness = 0;
  bool m_bPlainNodeCircle = false;
  // Link, connector and stop-line texts that would be smaller than this many device pixels are
  // left out of a drawing (never of the bounds): on screen at small zooms they are unreadable
  // specks that cost most of the drawing. 0 draws every text, as printing and exports do.
  int m_minTextPixels = 0;
  // Where the items lie (the layout view's): a drawing that leaves out what lies off view looks
  // only at the connectors, links and nodes it finds near the clip box, when it is up to date with
  // the network and no bands are drawn (a band may reach far beyond its line). Null: every item
  // is looked at.
  const CLayoutSpatialIndex* m_pIndex = nullptr;

  // --- What the bands show, exposed for the views and tests ---
  // Mean max queue as a percentage of the link's storage, or nullopt when there is none to show
  // (no results, no result for the link, no storage).
  std::optional<double> MMQPercent(CMasterLink& link) const;
  // The queue limit as a percentage of the storage; nullopt without storage.
  std::optional<double> QueueLimitPercent(CMasterLink& link) const;
  // The uniform queue's start and end at the animation time, as percentages of the storage;
  // nullopt when there is nothing to show (no profile, no storage, no run cycle or steps).
  std::optional<std::pair<double, double>> QueuePercents(CMasterLink& link) const;

private:
  void DrawBackground(CDeviceContext* dc);
  void DrawGrid(CDeviceContext* dc);
  void DrawPrintZones(CDeviceContext* dc, CRect* bounds);
  void DrawBandwidths(CDeviceContext* dc, CRect* bounds);
  void DrawFlowBands(CDeviceContext* dc, CRect* bounds, bool filled);
  void DrawQueueBands(CDeviceContext* dc, CRect* bounds, bool filled);
  void DrawLinkFlowBand(CDeviceContext* dc, CRect* bounds, const CRect* cull, CKelvorLink& link, bool filled);
  void DrawConnectorFlowBand(CDeviceContext* dc, CRect* bounds, const CRect* cull, CKelvorLinkConnector& c,
                             bool filled);
  void DrawLinkMMQBands(CDeviceContext* dc, CRect* bounds, const CRect* cull, CMasterLink& link, bool filled);
  void DrawLinkQueueBand(CDeviceContext* dc, CRect* bounds, const CRect* cull, CMasterLink& link, bool filled);
  void DrawMasterLink(CDeviceContext* dc, CMasterLink& link, CRect* bounds);
  void DrawLink(CDeviceContext* dc, CKelvorLink& link, double dx, double dy, bool hovered, CRect* bounds);
  void DrawConnector(CDeviceContext* dc, CKelvorLinkConnector& connector, double dx, double dy, bool hovered,
                     CRect* bounds);
  void DrawNode(CDeviceContext* dc, CKelvorNode& node, CRect* bounds);
  void DrawLabel(CDeviceContext* dc, CLabel& label, CRect* bounds);
  void DrawHover(CDeviceContext* dc, CRect* bounds);
  COLORREF LinkColour(CKelvorLink& link) const;
  const CTransytResultSet* SelectedResultSet() const;

  // Items whose extent lies wholly outside the clip box are not drawn at all while painting:
  // at zoom 1 most of a large network is off view.
  bool Culling(CRect* bounds) const { return bounds == nullptr && m_bCull; }
  // From the index, the ids (keys) of the items of the kind (CGeometryChange::EKind) whose boxes
  // come within reach of the clip box; false when the index does not serve this drawing or finds
  // most of the kind anyway (the walk over all of them in order is then cheaper).
  bool NearItems(int kind, int reach, std::vector<std::int64_t>& ids) const;
  bool IndexServes() const;
  // How far beyond its line a major link's drawing with its minor links can reach, the reach of
  // its texts aside.
  int LinkGroupReach() const;
  // Measures one item, after the setup MeasureItems makes; false when there is no such item.
  bool MeasureItem(CDeviceContext* dc, const CLayoutItemKey& key, CRect& extent);
  void BeginMeasuringItems();
  bool IsOffView(const CRect& extent) const;
  // Whether an item whose lines lie in the box, drawn by draw (context and bounds), shows: far
  // boxes are off view, near ones show; between them the item is measured.
  template <class Draw>
  bool ItemShows(CRect lineBox, int penWidth, Draw&& draw) const;
  // Whether a text of the height shows in this drawing (see m_minTextPixels).
  bool TextShows(int height) const;
  const CLinkTextDisplayFormat* LinkTextFormat(CRect* bounds) const;
  const CLinkTextDisplayFormat* ConnectorTextFormat(CRect* bounds) const;
  // Items lie within their lines' box widened by this much (shapes and texts of any length the
  // format can write); found once per drawing.
  int TextReach() const;
  // While measuring: whether an item whose lines lie in the box can add nothing to the bounds,
  // lying with all it can reach inside the box of every line measured (m_core).
  bool AddsNothing(CRect lineBox, int penWidth, CRect* bounds) const;
  void FindCore();
  bool m_bCull = false;
  int m_cullReach = 0;
  CRect m_core;
  double m_pixelsPerUnit = 0;  // device pixels per logical unit upwards, while drawing
  CRect m_cullBox;
};

// What the layout view hands PrepareRenderer besides the program settings: the document's
// objects and display state and the view's mode and hover.
struct CNetworkLayoutDisplayState {
  CKelvorNetwork* network = nullptr;
  CLabels* labels = nullptr;
  CPrintPages* printPages = nullptr;
  CLinkTextKeyGraphics* linkTextKey = nullptr;
  const CLinkTextDisplayFormat* displayFormat = nullptr;  // the application's current format
  int viewMode = LayoutModeNormal;
  int animationTime = 0;
  int resultSetNumber = 1;
  bool showLinkTextKey = false;
  std::optional<int> hoverLinkNumber;
  std::optional<LinkConnectorKey> hoverConnectorKey;
};

// Fills the settings block from the program settings, the network's diagram sizes, the view's
// mode and the document's display state; printing is set for a printer (no selection marks, no
// grid, no print zones, no animation and a white background).
void PrepareRenderer(CNetworkLayoutRenderer& renderer, const CNetworkLayoutDisplayState& state, bool printing);
// The DXF export's drawing: no hover, background, selection marks, print zones, grid or
// animation, and nodes as whole circles.
void SetDxfExportSettings(CNetworkLayoutRenderer& renderer);
// The clipboard copy's drawing: as the DXF export's, with nodes drawn dash by dash as on screen.
void SetClipboardCopySettings(CNetworkLayoutRenderer& renderer);
// The draft print's measurement: no print zones, selection marks or background.
void SetDraftPrintMeasureSettings(CNetworkLayoutRenderer& renderer);
