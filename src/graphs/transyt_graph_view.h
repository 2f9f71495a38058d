#pragma once
// The TRANSYT graphs window (view type 16): the graphs of the document's current flow group as a
// grid of tiles in the document's current graph type, two rows of two per graph plot page, with
// the graph settings pane (view type 17) on its left.
//
// A press on a graph selects it. A press on the time axis of a flow-profiled graph then drags
// the graph's time origin (one undo step); elsewhere it drags a highlighted range of steps on a
// flow profile graph. The view holds page and slot numbers only; every paint and mouse event
// makes its renderers afresh from the document.
#include <memory>
#include <string>

#include "document/multi_view_frames.h"
#include "viewcore/transyt_graph_link_renderer.h"
#include "viewkit/tiled_view.h"

class CKelvorDoc;
class CKelvorDocData;
class CGraphPlotPages;
class CTransytGraphPropertiesView;
class CTransytResult;
class QSplitter;

// The steps a tile's time axis holds: the result's steps per cycle over the one cycle the view's
// tiles show. Drags and the pane's counts wrap with it, so they agree with what is drawn even
// after the network was edited since the run.
int GraphTotalSteps(const CTransytResult* result);

// Makes the tile renderers of one graph type for the document's graph plot pages.
class CTransytGraphRendererFactory : public CTileRendererFactory {
public:
  explicit CTransytGraphRendererFactory(CKelvorDocData* data) : m_pDocData(data) {}

  int GetRowCount() const override;
  int GetColumnCount() const override { return 2; }

  // The current flow group's result, or null.
  const CTransytResult* GetCurrentResult() const;
  // The renderer's settings from the document for the tile; false without a link or result.
  bool ConfigureRenderer(CTransytGraphLinkRenderer& renderer, int row, int column) const;

  int m_nHighlightStart = -1, m_nHighlightEnd = -1;
  int m_nHoverPage = -1, m_nHoverSlot = 0, m_nHoverStep = 0;

protected:
  // The renderer made, configured, showing one cycle and drawing on the context; null when the
  // tile has no graph.
  template <class R>
  std::unique_ptr<R> MakeConfigured(CDeviceContext* dc, const CRect& tile, int row, int column) const;

  CKelvorDocData* m_pDocData;
};

class CTransytGraphFlowProfileRendererFactory : public CTransytGraphRendererFactory {
public:
  using CTransytGraphRendererFactory::CTransytGraphRendererFactory;
  std::unique_ptr<CTileRenderer> CreateRenderer(CDeviceContext* dc, const CRect& tile, int row, int column) override;

  COLORREF m_inColour = 0, m_outColour = 0, m_inOutColour = 0, m_blockOutlineColour = 0, m_hatchColour = 0;
  int m_nBlockHeight = 0;
  bool m_bShowMME = false;
};

class CTransytGraphUniformQueueRendererFactory : public CTransytGraphRendererFactory {
public:
  using CTransytGraphRendererFactory::CTransytGraphRendererFactory;
  std::unique_ptr<CTileRenderer> CreateRenderer(CDeviceContext* dc, const CRect& tile, int row, int column) override;
};

class CTransytGraphOffsetPIRendererFactory : public CTransytGraphRendererFactory {
public:
  using CTransytGraphRendererFactory::CTransytGraphRendererFactory;
  std::unique_ptr<CTileRenderer> CreateRenderer(CDeviceContext* dc, const CRect& tile, int row, int column) override;
};

// The tiles of all graph plot pages, and the hit tests of one graph among them.
class CTransytGraphViewRenderer : public CTiledViewRenderer {
public:
  static constexpr double kHeightRatio = 0.75;
  CTransytGraphViewRenderer(const CRect& bounds, CTransytGraphRendererFactory* factory, const CGraphPlotPages* pages,
                            int tileWidth);

  // The graph of the page's slot as drawn now; null when the page or its link is missing.
  std::unique_ptr<CTransytGraphLinkRenderer> GraphRenderer(int page, int slot) const;
  int DisplayStepAt(int page, int slot, CPoint p) const;
  int DataStepAt(int page, int slot, CPoint p) const;
  bool IsOnTimeAxis(int page, int slot, CPoint p) const;

private:
  CTransytGraphRendererFactory* m_pGraphFactory;
  const CGraphPlotPages* m_pPages;
};

class CTransytGraphView : public CTiledView {
  Q_OBJECT
public:
  static constexpr int kViewType = 16;
  static constexpr const char* kNoGraphsMessage = "No TRANSYT graphs have been specied for the network.";
  static constexpr const char* kNoResultsMessage = "No TRANSYT results are available for display";
  static constexpr const char* kFinalSetNote = "NOTE: The graphs display data for the final result set.";
  static constexpr const char* kOriginUndoLabel = "Change Graph Time Origin";

  explicit CTransytGraphView(QWidget* parent = nullptr);
  ~CTransytGraphView() override;
  int GetViewType() const override { return kViewType; }

  void OnInitialUpdate() override;
  void OnDraw(CDeviceContext& dc) override;
  CSize GetDocumentSize() const override;
  std::unique_ptr<CTiledViewRenderer> CreateRenderer(CDeviceContext& dc, int flags) override;
  // The renderer for the given bounds in logical units.
  std::unique_ptr<CTransytGraphViewRenderer> CreateGraphRenderer(CDeviceContext& dc, const CRect& bounds);

  CKelvorDoc* GetKelvorDoc() const;
  const CTransytResult* GetCurrentResult() const;
  // Whether the current result holds results to draw.
  bool HasResultsToShow() const;
  // The graph under a logical point: page -1 when none.
  void FindGraphAt(CPoint p, int& page, int& slot);
  int DisplayStepAt(int page, int slot, CPoint p);
  int DataStepAt(int page, int slot, CPoint p);
  bool IsOnTimeAxis(int page, int slot, CPoint p);
  // A client point in logical units.
  CPoint ToLogical(QPoint client);

  // State for tests.
  bool IsDraggingOrigin() const { return m_nOriginPressDisplayStep >= 0; }
  bool IsDraggingHighlight() const { return m_nHighlightPressDataStep >= 0; }
  int GetHoverPage() const { return m_nHoverPage; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  CTransytGraphRendererFactory* CurrentFactory() const;
  void Redraw();
  // Pointer shape while no button is held: the sizing arrow over a time axis.
  void TrackCursor(CPoint logical);

  int m_nHighlightPressDataStep = -1;
  int m_nHighlightPressDisplayStep = -1;
  int m_nOriginPressDisplayStep = -1;
  int m_nOriginPressOffset = 0;
  bool m_bOriginMoved = false;
  int m_nHoverStep = 0, m_nHoverPage = 0, m_nHoverSlot = 0;
  std::unique_ptr<CTransytGraphFlowProfileRendererFactory> m_pFlowFactory;
  std::unique_ptr<CTransytGraphUniformQueueRendererFactory> m_pQueueFactory;
  std::unique_ptr<CTransytGraphOffsetPIRendererFactory> m_pPIFactory;
};

// "TRANSYT Graphs View": the settings pane on the left, the graphs on the right.
class CTransytGraphChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CTransytGraphChildFrame(CMultiViewDocument* document, CTransytGraphView* view, CTransytGraphPropertiesView* pane,
                          bool paneActive = false);
  CTransytGraphView* GetView() const { return m_pView; }
  CTransytGraphPropertiesView* GetPane() const { return m_pPane; }
  QSplitter* GetSplitter() const { return m_pSplitter; }

private:
  CTransytGraphView* m_pView;
  CTransytGraphPropertiesView* m_pPane;
  QSplitter* m_pSplitter;
};
