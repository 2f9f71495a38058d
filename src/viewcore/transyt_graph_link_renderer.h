#pragma once
// The TRANSYT graphs of one link, each drawn into one tile: the flow profile (arrivals and
// departures at the stop line, step by step), the uniform queue, and the performance index
// against the link's offset, all against time in the cycle. The TRANSYT graphs view makes one
// renderer per tile for every paint and hit test; report pictures draw them into metafiles.
//
// A renderer reads only the TRANSYT result it is given and the settings its maker copied into it;
// it never changes the document. Coordinates are logical units of 0.1 mm with y growing
// downwards. Terms: a display step is a position along the time axis, 0 at the plot's left edge;
// the data step shown there is (display step + step offset) modulo the total steps.
#include <map>
#include <string>

#include "platform/device_context.h"
#include "viewcore/tiled_view_renderer.h"

class CTransytResult;
class CTransytLinkFlowProfile;

class CTransytGraphLinkRenderer : public CTileRenderer {
public:
  explicit CTransytGraphLinkRenderer(const CRect& tile) : CTileRenderer(tile) {}

  // Whether the result holds a link flow profile of the link.
  virtual bool HasFlowProfile() const;
  virtual int GetTopMargin() const { return 28; }
  virtual int GetLeftMargin() const { return 200; }
  virtual int GetBottomMargin() const { return 84; }
  virtual int GetRightMargin() const { return 140; }
  virtual int GetStepOffset() const { return m_nStepOffset; }
  virtual std::string GetTitle() const;
  // Axis label units per stored unit.
  virtual double GetValueScale() const { return 1.0; }
  // The largest stored value to plot; 0 without data.
  virtual int GetMaxValue() const { return 0; }
  // Value ticks fall on multiples of this (a multiple below 1 counts as 1).
  virtual int GetTickMultiple() const { return 0; }
  // Room added above 110% of the largest value when the axis is auto-scaled.
  virtual int GetScaleHeadroom() const { return 0; }

  // What the maker copies in.
  void SetLinkNumber(int link) { m_nLinkNumber = link; }
  int GetLinkNumber() const { return m_nLinkNumber; }
  void SetResult(const CTransytResult* result) { m_pResult = result; }
  const CTransytResult* GetResult() const { return m_pResult; }
  void SetCyclesShown(int cycles) { m_nCyclesShown = cycles; }
  // Inclusive range of highlighted data steps; -1 for none; the end may lie below the start.
  void SetHighlight(int start, int end) {
    m_nHighlightStart = start;
    m_nHighlightEnd = end;
  }
  void SetSelected(bool selected) { m_bSelected = selected; }
  void SetStepOffset(int offset) { m_nStepOffset = offset; }
  // The network's effective-green displacements, seconds.
  void SetDisplacements(int start, int end) {
    m_nStartDisplacement = start;
    m_nEndDisplacement = end;
  }
  void SetAutoScale(bool autoScale) { m_bAutoScale = autoScale; }
  // The value axis range in stored units, used when auto-scale is off.
  void SetScale(int minimum, int maximum) {
    m_nScaleMin = minimum;
    m_nScaleMax = maximum;
  }
  void SetEffectiveGreens(bool effective) { m_bEffectiveGreens = effective; }
  void SetGreenColours(COLORREF effective, COLORREF actual) {
    m_effectiveGreenColour = effective;
    m_actualGreenColour = actual;
  }
  void SetHoverLine(bool show, int displayStep) {
    m_bHoverLine = show;
    m_nHoverStep = displayStep;
  }
  void SetHoverLineColour(COLORREF colour) { m_hoverLineColour = colour; }
  void SetShowUpstreamBands(bool show) { m_bUpstreamBands = show; }
  // Upstream link number -> its travel time to this link's stop line, seconds.
  void SetUpstreamLinks(std::map<int, int> links) { m_upstreamLinks = std::move(links); }
  void AddUpstreamLink(int link, int travelTime) { m_upstreamLinks[link] = travelTime; }
  void SetShowTitle(bool show) { m_bTitle = show; }
  // The marker at the animation time (seconds in the cycle).
  void SetAnimationMarker(bool show, int time) {
    m_bAnimationMarker = show;
    m_nAnimationTime = time;
  }
  void SetAnimationMarkerColour(COLORREF colour) { m_animationMarkerColour = colour; }

  // Quantities of the result.
  int GetStepsPerCycle() const;
  int GetCycleTime() const;
  int GetTotalSteps() const;
  long long GetTotalSeconds() const;
  double GetSecondsPerStep() const;  // 0 without steps

  // Geometry and hit tests.
  CRect GetPlotRect() const;
  int StepToX(long long step) const;
  int SecondsToX(long long seconds) const;
  int ValueToY(double value) const;
  // ValueToY limited to the plot.
  int ValueToYClamped(double value) const;
  // The value axis range in stored units.
  void GetValueRange(long long& low, long long& high) const;
  // Spacing of n ticks over low..high on multiples of the multiple; at least 1.
  long long GetAxisStep(long long low, long long high, int count, int multiple) const;
  int DisplayStepAt(CPoint p) const;
  int DataStepAt(CPoint p) const;
  // On the strip below the plot that holds the link's own green band and the time labels.
  bool IsOnTimeAxis(CPoint p) const;
  bool IsStepHighlighted(int dataStep) const;

protected:
  // Whole stored units that make one unit of the axis labels (integer part of 1 / value scale),
  // at least 1: the value step of an axis too short for its tick count.
  virtual long long GetUnitStep() const;
  // The series of the kind, between the axes and the green bands.
  virtual void DrawSeries() = 0;

  // The common draw sequence: axes, series, the own and upstream green bands, title, markers.
  void DrawGraph();
  const CTransytLinkFlowProfile* FindProfile(int link) const;
  const CTransytLinkFlowProfile* FindProfile() const { return FindProfile(m_nLinkNumber); }
  int DataStepOf(int displayStep) const;
  bool IsSelected() const { return m_bSelected; }
  // The four corners of a rectangle, drawn as a polygon with the selected pen and brush.
  void DrawBox(int left, int top, int right, int bottom);

  void DrawAxes();
  void DrawGreenBands();
  void DrawGreenBand(const CTransytLinkFlowProfile& profile, int y, int travel, bool labelled);
  void FillGreen(long long from, long long to, int y);
  void DrawTitle();
  void DrawAnimationMarker(int top, int bottom);
  void DrawHoverLine(int top, int bottom);

private:
  int m_nLinkNumber = 0;
  const CTransytResult* m_pResult = nullptr;
  int m_nCyclesShown = 1;
  int m_nHighlightStart = -1, m_nHighlightEnd = -1;
  bool m_bSelected = false;
  int m_nStepOffset = 0;
  int m_nStartDisplacement = 0, m_nEndDisplacement = 0;
  bool m_bAutoScale = true;
  int m_nScaleMin = 0, m_nScaleMax = 0;
  bool m_bEffectiveGreens = false;
  COLORREF m_effectiveGreenColour = RGB(0, 255, 0), m_actualGreenColour = RGB(0, 200, 0);
  bool m_bHoverLine = false;
  int m_nHoverStep = 0;
  bool m_bUpstreamBands = true;
  std::map<int, int> m_upstreamLinks;
  bool m_bTitle = true;
  bool m_bAnimationMarker = false;
  COLORREF m_animationMarkerColour = RGB(255, 0, 0);
  int m_nAnimationTime = 0;
  COLORREF m_hoverLineColour = RGB(128, 0, 0);
};

// Arrivals (IN) and departures (OUT) per step as bars, the overlap in its own colour, each bar
// divided into blocks of the block height; highlighted steps of the selected graph hatched.
class CTransytGraphLinkFlowProfileRenderer : public CTransytGraphLinkRenderer {
public:
  using CTransytGraphLinkRenderer::CTransytGraphLinkRenderer;

  void Draw() override;
  std::string GetTitle() const override;
  int GetMaxValue() const override;
  int GetTickMultiple() const override { return m_nBlockHeight; }
  int GetScaleHeadroom() const override { return 500; }

  void SetColours(COLORREF in, COLORREF out, COLORREF inOut) {
    m_inColour = in;
    m_outColour = out;
    m_inOutColour = inOut;
  }
  void SetBlockOutlineColour(COLORREF colour) { m_blockOutlineColour = colour; }
  void SetHatchColour(COLORREF colour) { m_hatchColour = colour; }
  // PCU per hour; a height below 1 draws as 1.
  void SetBlockHeight(int height) { m_nBlockHeight = height; }
  // Adds the IN profile's mean modulus of error to the title.
  void SetShowMME(bool show) { m_bShowMME = show; }

protected:
  void DrawSeries() override;

private:
  struct CBarStyle {
    CBrush solid, hatch;
    CPen pen;
    COLORREF colour;
  };
  void MakeDrawingObjects();
  void DrawBar(const CBarStyle& style, int left, int right, int top, bool hatched);
  void DrawBlocks(int left, int right, long long value, bool clipped);

  COLORREF m_inColour = RGB(183, 0, 0), m_outColour = RGB(0, 128, 0), m_inOutColour = RGB(0, 225, 0);
  COLORREF m_blockOutlineColour = 0, m_hatchColour = 0;
  int m_nBlockHeight = 100;
  bool m_bShowMME = false;
  // Made afresh at the start of each Draw.
  CBarStyle m_in, m_out, m_inOut;
  CPen m_blockPen, m_clippedTopPen;
};

// The uniform queue: per step the cumulative arrivals above the cumulative departures since the
// start of effective red, as long as a queue remains.
class CTransytGraphLinkUniformQueueRenderer : public CTransytGraphLinkRenderer {
public:
  using CTransytGraphLinkRenderer::CTransytGraphLinkRenderer;

  void Draw() override { DrawGraph(); }
  // PCU per stored unit: cycle time / (steps per cycle x 3600); 1 without steps or cycle time.
  double GetValueScale() const override;
  int GetMaxValue() const override;
  int GetTickMultiple() const override;
  int GetScaleHeadroom() const override { return 1; }

  void SetQueueColour(COLORREF colour) { m_queueColour = colour; }

protected:
  long long GetUnitStep() const override;
  void DrawSeries() override;

private:
  COLORREF m_queueColour = RGB(200, 200, 255);
};

// The performance index of the network against this link's offset, in tenths, one value per step.
class CTransytGraphLinkOffsetPIRenderer : public CTransytGraphLinkRenderer {
public:
  using CTransytGraphLinkRenderer::CTransytGraphLinkRenderer;

  void Draw() override { DrawGraph(); }
  double GetValueScale() const override { return 0.1; }
  int GetMaxValue() const override;
  int GetTickMultiple() const override { return 50; }
  int GetScaleHeadroom() const override { return 10; }

protected:
  void DrawSeries() override;
};
