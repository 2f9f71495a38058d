#pragma once
// The diagram part of a link connector: a line recomputed from its two links whenever asked.
#include "platform/diagram_line.h"

class CKelvorLinkConnector;

class CLinkConnectorGraphics {
public:
  explicit CLinkConnectorGraphics(CKelvorLinkConnector* connector) : m_connector(connector) {}
  virtual ~CLinkConnectorGraphics() = default;

  // From the out link's tail to the in link's head, so its bearing is the direction of travel.
  const CSelectableLine& GetLine();
  bool IsSelected() const { return m_line.selected; }
  void SetSelected(bool selected) { m_line.selected = selected; }
  CKelvorLinkConnector* GetConnector() const { return m_connector; }

private:
  CSelectableLine m_line;
  CKelvorLinkConnector* m_connector;
};
