#pragma once
// The zoomable, pannable drawing view: logical units are tenths of a millimetre at a
// magnification, with no scroll bars. The user zooms with the View > Zoom commands or the
// mouse wheel about the mouse position, and pans by dragging with the left or middle button.
// A derived view supplies the drawing's bounds for Zoom To Fit, the wheel's direction and
// its own zoom limits.
#include "viewcore/zoom_pan.h"
#include "viewkit/osb_view.h"

class QMouseEvent;

class CScrollPanView : public COSBView {
  Q_OBJECT
public:
  explicit CScrollPanView(QWidget* parent = nullptr);

  double GetZoom() const { return m_zoomPan.m_zoom; }
  double GetMinZoom() const { return m_zoomPan.m_minZoom; }
  CPoint GetPanOffset() const { return m_zoomPan.m_pan; }
  bool IsPanning() const { return m_bPanning; }
  // Saved with the view's window; a zoom outside the view's limits is brought within them.
  bool GetZoomAndPan(double& zoom, CPoint& pan) const override;
  void SetZoomAndPan(double zoom, CPoint pan) override;

  // Called after every zoom about a point; nothing here.
  virtual void OnZoomChanged(double zoom) { (void)zoom; }
  // The extent of the drawing (logical units) for Zoom To Fit; empty here.
  virtual void GetDiagramBounds(CRect& bounds) { bounds = CRect{}; }
  // Whether there is a drawing to fit, told without measuring it (asked while idle); none here.
  virtual bool HasDiagram() const { return false; }
  // True when turning the wheel away from the user zooms out.
  virtual bool IsWheelZoomReversed() { return true; }

  // Zooms by the factor (within the limits) keeping the logical point under the client point.
  void ZoomAboutPoint(CPoint client, double factor);

  // The zoom commands (kZoomCommands) and their enabling; the view handles them as a command
  // target.
  bool IsZoomCommandEnabled(int id);
  void OnZoomCommand(int id);
  void OnZoomToFit() { OnZoomCommand(kelvor::cmd::ZoomToFit); }

  // Zoom and pan mapping: anisotropic, 254 units per inch at the zoom, origin at the pan offset.
  void OnPrepareDC(CDeviceContext& dc) override;
  // Zoom To Fit when part of the drawing lies outside the window, once the window has its size
  // (now, or when it is next laid out).
  void ShowWholeDrawingIfCut() override;
  // Whether the whole drawing lies in the window at the present zoom and pan.
  bool IsWholeDrawingShown();

protected:
  // Derived views may set their own limits.
  void SetZoomLimits(double minZoom, double maxZoom);

  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  // Starts and ends a pan drag at a client point (the mouse handlers and derived views).
  void BeginPan(CPoint client);
  void EndPan();

private:
  CZoomPan m_zoomPan;
  CPoint m_lastMouse;
  bool m_bPanning = false;
  bool m_fitWhenSized = false;
};
