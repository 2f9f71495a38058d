#pragma once
// A made-up network diagram of any size: nodes on a jittered grid joined by arrowed links,
// each with a text along it, so that views can be tried and timed on something that looks
// like a real layout without a document (view tests, the paint benchmark).
#include <string>
#include <vector>

#include "platform/renderer.h"

class CSampleNetworkRenderer : public CRenderer {
public:
  // linkCount links on a grid whose nodes lie spacing units apart, the first node at origin.
  CSampleNetworkRenderer(int linkCount, CPoint origin, int spacing = 600);

  void Draw() override;
  // The extent of the whole drawing, measured once.
  void GetBounds(CRect& bounds) override { bounds = m_area; }

  // What Draw draws: the links with their nodes, their texts, or both.
  bool m_bDrawLines = true;
  bool m_bDrawTexts = true;

  struct CSampleLink {
    CPoint from, to;
    std::string text;
  };
  const std::vector<CSampleLink>& GetLinks() const { return m_links; }
  const std::vector<CPoint>& GetNodes() const { return m_nodes; }
  static constexpr int kNodeRadius = 60;

private:
  std::vector<CSampleLink> m_links;
  std::vector<CPoint> m_nodes;
};
