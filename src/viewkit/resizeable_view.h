#pragma once
// The five resizeable bases of every view: a Qt widget joined with the multi-view part
// (view type and key) that paints while holding the document's lock, so that a view never
// draws while the cycle-time optimisation's worker works on the document.
//
//   CResizeableView          plain widget: OnPrepareDC and OnDraw on a painter context
//   CResizeableScrollView    scroll area: the same on its viewport, shifted by the scroll position
//   CResizeableFormView      a form of controls (properties panes, report options)
//   CResizeableListView      a read-only table (flow groups, validation errors, undo history)
//   CResizeableRichEditView  read-only text (the PRT viewer)
//
// Views only ask for paints (update()) when the document changes: a repaint forced while a
// document guard is held would wait for that guard for ever.
#include <QAbstractScrollArea>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>
#include <optional>
#include <type_traits>

#include "document/multi_view.h"
#include "platform/device_context.h"
#include "platform/semaphore_control.h"

class QPaintEvent;

// What all view bases add to the multi-view part: the mapping and drawing of a view that
// draws through a device context, and the first update after the view is made.
class CResizeableViewPart : public CGenericResizeableView {
public:
  // Sets the mapping of a context on the view's client area (painting or measuring).
  virtual void OnPrepareDC(CDeviceContext& dc) { (void)dc; }
  // Draws the view's content; empty in the bases.
  virtual void OnDraw(CDeviceContext& dc) { (void)dc; }
  // The first update of a new view: an update with no hint here. It runs by itself when the
  // view is first shown unless it ran before; overrides call the base.
  virtual void OnInitialUpdate() {
    m_bInitialUpdateDone = true;
    OnUpdate(nullptr, 0);
  }
  bool HadInitialUpdate() const { return m_bInitialUpdateDone; }
  // The widget whose area is the client area (the viewport of a scroll area).
  virtual QWidget* GetClientWidget() = 0;

protected:
  void EnsureInitialUpdate() {
    if (!m_bInitialUpdateDone) OnInitialUpdate();
  }

private:
  bool m_bInitialUpdateDone = false;
};

// The document's lock around a view's painting, waited for without limit. A paint on a
// thread that already holds the lock would never get it: that paint is reported as a
// fault, draws nothing and asks for a later paint.
class CViewPaintLock {
public:
  CViewPaintLock(QWidget* surface, const CResizeableViewPart& view);
  CViewPaintLock(const CViewPaintLock&) = delete;
  CViewPaintLock& operator=(const CViewPaintLock&) = delete;
  bool MayPaint() const { return m_bMayPaint; }

private:
  std::optional<CSemaphoreControl> m_guard;
  bool m_bMayPaint = true;
};

// Joins a Qt widget class with the view part: paints under the lock and runs the initial
// update on first show. Scroll areas paint on their viewport.
template <class Widget>
class TResizeableWidget : public Widget, public CResizeableViewPart {
public:
  using Widget::Widget;
  QWidget* GetClientWidget() override { return PaintSurface(); }
  // The widget that receives the paints.
  QWidget* PaintSurface() {
    if constexpr (std::is_base_of_v<QAbstractScrollArea, Widget>) return this->viewport();
    else return this;
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    CViewPaintLock lock(PaintSurface(), *this);
    if (lock.MayPaint()) PaintView(event);
  }
  void showEvent(QShowEvent* event) override {
    EnsureInitialUpdate();
    Widget::showEvent(event);
  }
  // The painting done under the lock: the widget's own here.
  virtual void PaintView(QPaintEvent* event) { Widget::paintEvent(event); }
  // The standard painting of a view: a painter context on the surface, OnPrepareDC, OnDraw.
  void PaintThroughDC() { PaintViewThroughDC(PaintSurface(), *this); }
};

void PaintViewThroughDC(QWidget* surface, CResizeableViewPart& view);

class CResizeableView : public TResizeableWidget<QWidget> {
  Q_OBJECT
public:
  explicit CResizeableView(QWidget* parent = nullptr) : TResizeableWidget(parent) {}

protected:
  void PaintView(QPaintEvent*) override { PaintThroughDC(); }
};

class CResizeableScrollView : public TResizeableWidget<QAbstractScrollArea> {
  Q_OBJECT
public:
  explicit CResizeableScrollView(QWidget* parent = nullptr) : TResizeableWidget(parent) {}
  // Scroll ranges in device pixels: the whole drawing, a page and a line (a page of zero is a
  // tenth of the total, a line of zero a tenth of the page).
  void SetScrollSizes(CSize totalDevice, CSize page = {}, CSize line = {});
  CSize GetTotalDeviceSize() const { return m_totalDevice; }
  // The device position of the viewport's top-left corner within the drawing.
  CPoint GetScrollPosition() const;
  void ScrollToPosition(CPoint position);
  // Viewport origin at minus the scroll position.
  void OnPrepareDC(CDeviceContext& dc) override;

protected:
  void PaintView(QPaintEvent*) override { PaintThroughDC(); }
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  // Sets the scroll bars' ranges and steps from the sizes and the viewport's size.
  void UpdateScrollBars();

private:
  CSize m_totalDevice, m_page, m_line;
};

class CResizeableFormView : public TResizeableWidget<QWidget> {
  Q_OBJECT
public:
  // The form's id names the set of controls it holds (the derived form builds them).
  explicit CResizeableFormView(int formId, QWidget* parent = nullptr) : TResizeableWidget(parent), m_nFormId(formId) {}
  int GetFormId() const { return m_nFormId; }

protected:
  void PaintView(QPaintEvent*) override { PaintThroughDC(); }

private:
  int m_nFormId;
};

// A read-only table; it paints itself.
class CResizeableListView : public TResizeableWidget<QTableView> {
  Q_OBJECT
public:
  explicit CResizeableListView(QWidget* parent = nullptr);
};

// Read-only text; it paints itself.
class CResizeableRichEditView : public TResizeableWidget<QTextEdit> {
  Q_OBJECT
public:
  explicit CResizeableRichEditView(QWidget* parent = nullptr);
};

// Qt and our rectangles.
QRect ToQRect(const CRect& r);
CRect ToCRect(const QRect& r);
