#pragma once
// The diagram part of a link connector: a line recomputed from its two links whenever asked.
#include <cstdint>

#include "platform/diagram_line.h"

class CDeviceContext;
class CKelvorLinkConnector;
class CLinkTextDisplayFormat;

class CLinkConnectorGraphics {
public:
  explicit CLinkConnectorGraphics(CKelvorLinkConnector* connector) : m_connector(connector) {}
  virtual ~CLinkConnectorGraphics() = default;

  // From the out link's tail to the in link's head, so its bearing is the direction of travel.
  const CSelectableLine& GetLine();
  bool IsSelected() const { return m_line.selected; }
  void SetSelected(bool selected) { m_line.selected = selected; }

  // The connector moved by (dx, dy), with an arrowhead at its middle when drawArrows, wholly in
  // the selection colour when selected, and the six connector texts of the format (short titles
  // when textsAsTitles). Given bounds, draws nothing and unites the extent into them.
  void Draw(CDeviceContext* dc, const CLinkTextDisplayFormat* format, bool textsAsTitles, int flowGroupId,
            int textHeight, std::uint32_t colour, std::uint32_t selectionColour, int penWidth, int penStyle, double dx,
            double dy, bool drawArrows, CRect* bounds);

private:
  CSelectableLine m_line;
  CKelvorLinkConnector* m_connector;
};
