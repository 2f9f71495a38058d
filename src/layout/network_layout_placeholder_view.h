#pragma once
// Stands in for the network layout view in its window until the view itself is there: the same
// modes, pane requests, activation and display toggles, drawn as a plain message.
#include "viewkit/resizeable_view.h"

class CNetworkLayoutPlaceholderView : public CResizeableView {
  Q_OBJECT
public:
  static constexpr int kViewType = 1;
  explicit CNetworkLayoutPlaceholderView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }

  int GetMode() const { return m_mode; }
  void SetMode(int mode);
  bool IsShowStoplines() const { return m_stoplines; }
  void ToggleShowStoplines() { m_stoplines = !m_stoplines; }
  bool IsShowLinkConnectors() const { return m_connectors; }
  void ToggleShowLinkConnectors() { m_connectors = !m_connectors; }

  void OnUpdate(QWidget* sender, unsigned hint) override;
  void OnDraw(CDeviceContext& dc) override;

signals:
  void PaneRequested(int commandId);
  void ViewActivated();
  void ModeChanged(int oldMode, int newMode);

protected:
  void focusInEvent(QFocusEvent* event) override;

private:
  int m_mode = 0;
  bool m_stoplines = true, m_connectors = true;
};
