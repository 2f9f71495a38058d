/*
 * Draws a stage as a small picture of its node with links coloured by state, lays such boxes out
 * in a row, and answers what lies under a point. Colours and flags flow from the preferences into
 * a CStageBoxLinkStyle, from there through SetUpStageBox into the box's fields, and are read when
 * DrawContents picks a colour for each link. CreateBoxRenderer ties these steps together, and
 * LinkAt builds a box the same way so that hit testing uses the geometry of drawing. The free
 * functions at the end only compute answers; they leave the stage and its links unchanged and hand
 * the decision back to the caller.
 */
#include "viewcore/stage_renderer.h"

#include <memory>

#include "model/kelvor_network.h"
#include "model/link_graphics.h"
#include "model/link_text_formats.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/node_graphics.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/stages.h"
#include "platform/diagram_line.h"

namespace {

// Built-in format 0, "Link Numbers": the built-ins never change, so a list of our own holds the
// same format as the program's.
const CLinkTextDisplayFormat* LinkNumbersFormat() {
  // Built on the first call and kept until the program ends, so the returned pointer stays usable
  // between draws. The list has to be filled before FindFormat can look in it.
  static const std::unique_ptr<CLinkTextDisplayFormats> formats = [] {
    auto list = std::make_unique<CLinkTextDisplayFormats>();
    list->CreateBuiltInFormats();
    return list;
  }();
  return formats->FindFormat(0);
}

COLORREF Colour(int value) { return static_cast<COLORREF>(value); }

}  // namespace

// ---- one stage ----

CStageRenderer::CStageRenderer(CStage* s, const CRect& area, const CPoint& origin)
    : CGridBoxRenderer(area, origin), stage(s) {}

// Needs a non-null stage, which DrawContents checks first. The -1 lies outside the CanAddLink
// codes, so a link without a master link or signal control gets its own case in the switch there.
int CStageRenderer::LinkState(CKelvorLink* link) const {
  CMasterLink* master = link->GetMasterLink();
  if (master == nullptr || !master->HasSignalControl()) return -1;
  return stage->CanAddLink(master);
}

void CStageRenderer::DrawContents() {
  if (stage == nullptr || stage->GetNode() == nullptr) return;
  CKelvorNode* node = stage->GetNode();
  const CPoint d = GetDrawingOffset();
  // Drawn before the links, so that they paint over the node where they overlap.
  node->GetGraphics().Draw(GetDC(), nodeColour, nodePenWidth, nodePenStyle, d.x, d.y, plainNode, nullptr);
  CKelvorLinksAtNode::CLinkIter it(*node->GetLinksAtNode());
  for (CKelvorLink* link = it.First(); link != nullptr; link = it.Next()) {
    const int state = LinkState(link);
    // Stays false for a code without a case below, so such a link is left out.
    bool show = false;
    COLORREF colour = 0;
    switch (state) {
      case -1:
        show = showNonSignalledLinks;
        colour = nonSignalledLinkColour;
        break;
      case CanAddLinkYes:
        show = showAvailableLinks;
        colour = availableLinkColour;
        break;
      case CanAddLinkAlreadyRunning:
        show = showRunningLinks;
        colour = runningLinkColour;
        break;
      case CanAddLinkHasLinkDelay:
        show = showDelayBlockedLinks;
        colour = delayBlockedLinkColour;
        break;
      case CanAddLinkHasBonusGreen:
        show = showBonusBlockedLinks;
        colour = bonusBlockedLinkColour;
        break;
      case CanAddLinkHasIntergreen:
        show = showIntergreenBlockedLinks;
        colour = intergreenBlockedLinkColour;
        break;
      default:
        break;
    }
    // State -1 differs from CanAddLinkAlreadyRunning, so a link without signal control is marked
    // as not running too.
    if (show) DrawLink(link, markNotRunningLinks && state != CanAddLinkAlreadyRunning, linkTextHeight, colour);
  }
}

void CStageRenderer::DrawLink(CKelvorLink* link, bool notRunning, int textHeight, COLORREF colour) {
  const CPoint d = GetDrawingOffset();
  // A link that does not run carries the stop bar at its stop line; decorations are its arrows.
  link->GetGraphics().Draw(GetDC(), LinkNumbersFormat(), false, 0, textHeight, PS_SOLID, linkPenWidth, colour, colour,
                           d.x, d.y, true, notRunning, linkDecorations, nullptr, nullptr);
}

CKelvorLink* CStageRenderer::LinkUnderPoint(CPoint point) const {
  if (stage == nullptr || stage->GetNode() == nullptr) return nullptr;
  const CPoint d = GetDrawingOffset();
  CKelvorLinksAtNode::CLinkIter it(*stage->GetNode()->GetLinksAtNode());
  for (CKelvorLink* link = it.First(); link != nullptr; link = it.Next()) {
    if (!link->HasSignalControl()) continue;
    // The drawing offset is taken off the point because the line is still in network coordinates,
    // while DrawLink adds the offset when drawing. Where lines cross, the first link in iteration
    // order wins, even if its state is not being shown.
    if (link->GetGraphics().GetLine().HitTestLine(point.x - d.x, point.y - d.y) != LineHitMiss) return link;
  }
  return nullptr;
}

// ---- the row of stages ----

int CStageViewRenderer::GetBoxCount(int) { return elements != nullptr ? elements->GetCount() : 0; }

CStage* CStageViewRenderer::ElementAt(int column) const {
  return elements != nullptr ? elements->GetStage(column) : nullptr;
}

bool CStageViewRenderer::IsBoxSelected(int column, int) {
  // Without the null test, a column that has no stage would match an empty selection and count as
  // selected.
  return selectedElement != nullptr && ElementAt(column) == selectedElement;
}

std::string CStageViewRenderer::MinimumCaption(const CStage* stage) {
  return "Min: " + std::to_string(stage != nullptr ? stage->GetMinimum() : 0);
}

std::unique_ptr<CGridBoxRenderer> CStageViewRenderer::CreateBoxRenderer(int column, int row) {
  CStage* stage = ElementAt(column);
  // Callers have to cope with a null box; LinkAt does so through its cast.
  if (stage == nullptr) return nullptr;
  auto box = std::make_unique<CStageRenderer>(stage, m_area, GetCellOrigin(column, row));
  box->SetDC(GetDC());
  SetUpStageBox(*box, StageViewLinkStyle(), linkTextHeight, plainNodes);
  // The view's top and bottom margins serve as the tab heights, so the heading and caption fill
  // the space left above and below the box.
  SetStageBoxTabs(*box, stage == selectedElement, std::to_string(stage->GetNumber()), GetTopMargin(),
                  MinimumCaption(stage), GetBottomMargin());
  return box;
}

void CStageBoxLinkStyle::SetNotRunning(bool show, COLORREF colour) {
  // Running and non-signalled links keep their own settings; only the four states of a signalled
  // link that is not running are set alike.
  showAvailable = showDelayBlocked = showBonusBlocked = showIntergreenBlocked = show;
  available = delayBlocked = bonusBlocked = intergreenBlocked = colour;
}

CStageBoxLinkStyle StageViewLinkStyle() {
  // The options are read afresh on each call, so a box created after a change picks it up.
  const CPreferences& p = Preferences();
  CStageBoxLinkStyle s;
  s.showRunning = s.showAvailable = s.showDelayBlocked = s.showBonusBlocked = s.showIntergreenBlocked = true;
  s.running = Colour(p.DefStageLinkRunningColour);
  s.available = Colour(p.DefStageLinkAvailableToRunColour);
  s.delayBlocked = Colour(p.DefStageLinkCannotRunDueToDelayColour);
  s.bonusBlocked = Colour(p.DefStageLinkCannotRunDueToBonusGreenColour);
  s.intergreenBlocked = Colour(p.DefStageLinkCannotRunDueToIGColour);
  s.showNonSignalled = p.DefStageDrawNonSignalledLinks != 0;
  s.nonSignalled = Colour(p.DefStageLinkNonSignalledColour);
  return s;
}

CStageBoxLinkStyle StageSequenceLinkStyle() {
  const CPreferences& p = Preferences();
  CStageBoxLinkStyle s;
  s.showRunning = p.DefStageSequenceDrawRunningLinks != 0;
  s.running = Colour(p.DefStageSequenceRunningLinkColour);
  // A sequence shows what runs; every link that does not run is drawn alike.
  s.SetNotRunning(p.DefStageSequenceDrawNonRunningLinks != 0, Colour(p.DefStageSequenceNonRunningLinkColour));
  s.showNonSignalled = p.DefStageSequenceDrawNonSignalledLinks != 0;
  s.nonSignalled = Colour(p.DefStageSequenceNonSignalledLinkColour);
  return s;
}

// The box's link flags all start as false, so a box that has not been through here draws its node
// alone.
void SetUpStageBox(CStageRenderer& box, const CStageBoxLinkStyle& links, int linkTextHeight, bool plainNode) {
  const CPreferences& p = Preferences();
  box.nodePenWidth = p.DefNodeThickness;
  box.nodeColour = Colour(p.DefNodeColour);
  box.nodePenStyle = 0;
  box.showRunningLinks = links.showRunning;
  box.runningLinkColour = links.running;
  box.showDelayBlockedLinks = links.showDelayBlocked;
  box.delayBlockedLinkColour = links.delayBlocked;
  box.showBonusBlockedLinks = links.showBonusBlocked;
  box.bonusBlockedLinkColour = links.bonusBlocked;
  box.showIntergreenBlockedLinks = links.showIntergreenBlocked;
  box.intergreenBlockedLinkColour = links.intergreenBlocked;
  box.showAvailableLinks = links.showAvailable;
  box.availableLinkColour = links.available;
  box.showNonSignalledLinks = links.showNonSignalled;
  box.nonSignalledLinkColour = links.nonSignalled;
  box.linkTextHeight = linkTextHeight;
  box.markNotRunningLinks = true;
  box.linkDecorations = true;
  box.linkPenWidth = p.DefLinkThickness;
  box.plainNode = plainNode;
}

void SetStageBoxTabs(CStageRenderer& box, bool selected, const std::string& heading, int headingHeight,
                     const std::string& caption, int captionHeight) {
  box.showFrame = true;
  box.frameWidth = 0;
  box.frameColour = selected ? RGB(255, 0, 0) : RGB(0, 0, 0);
  box.showHeading = true;
  box.headingText = heading;
  box.headingHeight = headingHeight;
  box.showCaption = true;
  box.captionText = caption;
  box.captionHeight = captionHeight;
  box.extendTop = headingHeight;
  box.extendBottom = captionHeight;
}

CStage* CStageViewRenderer::ElementAtPoint(CPoint point) {
  const CGridBoxHit hit = HitTestBox(point);
  // Box columns count from 1; zero or less means that the point is on no box.
  return hit.column > 0 ? ElementAt(hit.column) : nullptr;
}

CKelvorLink* CStageViewRenderer::LinkAt(CPoint point) {
  const CGridBoxHit hit = HitTestBox(point);
  if (hit.column <= 0) return nullptr;
  // A temporary box gives the same origin and offset as the drawn one. It is destroyed on return,
  // but the link found belongs to the node's links and not to the box.
  std::unique_ptr<CGridBoxRenderer> box = CreateBoxRenderer(hit.column, hit.row);
  // The cast yields null both for a missing box and for a box of another type, and either way no
  // link is reported.
  auto* stageBox = dynamic_cast<CStageRenderer*>(box.get());
  return stageBox != nullptr ? stageBox->LinkUnderPoint(point) : nullptr;
}

int CStageViewRenderer::NumberAtGap(int gap) const {
  // Gap n lies just right of box n, so gap 0 has no left neighbour. The result is the gapNumber
  // that StageRenumberTarget expects.
  const CStage* stage = gap > 0 ? ElementAt(gap) : nullptr;
  return stage != nullptr ? stage->GetNumber() : 0;
}

// ---- the view's decisions ----

CRect StageBoxArea(const CKelvorNode* node, bool drawNonSignalledLinks) {
  CRect area;
  if (node != nullptr) {
    node->GetGraphics().GetBoundingRect(area);
    area.Normalize();
    CKelvorLinksAtNode::CLinkIter it(*node->GetLinksAtNode());
    for (CKelvorLink* link = it.First(); link != nullptr; link = it.Next()) {
      // The flag should match the box's showNonSignalledLinks, otherwise links that are drawn
      // could fall outside the area, or hidden ones could widen it.
      if (!drawNonSignalledLinks && !link->HasSignalControl()) continue;
      CRect r;
      link->GetGraphics().GetBoundingRect(r);
      r.Normalize();
      // A horizontal or vertical line has no area of its own but still widens the box.
      if (r.right == r.left) ++r.right;
      if (r.bottom == r.top) ++r.bottom;
      area.UnionWith(r);
    }
  }
  // At 0.1 mm a unit, this leaves a 10 mm border on every side.
  area.InflateRect(100, 100);
  return area;
}

int StageRenumberTarget(int stageNumber, int gapNumber) {
  int n = gapNumber;
  // Dragging to the left lands just after the neighbour: stage 5 dropped in gap 2 becomes 3.
  // Dragging to the right takes the neighbour's number, as the stages between close up: stage 2 in
  // gap 4 becomes 4. For stage 3, gaps 2 and 3 both give 3, its own number, and so 0.
  if (n < stageNumber) ++n;
  return n != stageNumber ? n : 0;
}

std::string StageLinkRefusalMessage(int code) {
  std::string message = "This link cannot be added to the stage";
  switch (code) {
    case CanAddLinkHasLinkDelay:
    case CanAddLinkHasBonusGreen:
      message += " as it would be incompatible with one or more ";
      message += code == CanAddLinkHasLinkDelay ? "Link Delay" : "Bonus Green";
      // The plural s is shared by both names, giving "Link Delays" or "Bonus Greens".
      message += "s already defined.";
      break;
    case CanAddLinkHasIntergreen:
      message += " as it has an intergreen with a link already running in this stage.";
      break;
    default:
      break;
  }
  return message;
}

CStageLinkDoubleClick DecideStageLinkDoubleClick(const CStage& stage, CKelvorLink* masterLink) {
  CStageLinkDoubleClick result;
  if (masterLink == nullptr) return result;
  // Asked before CanAddLink, so that a running link is offered for stopping and never reaches the
  // refusal.
  if (stage.IsLinkRunning(masterLink)) {
    result.action = CStageLinkDoubleClick::StopLink;
    result.undoLabel = kStopLinkRunningInStageLabel;
    return result;
  }
  const int code = stage.CanAddLink(masterLink);
  if (code == CanAddLinkYes) {
    result.action = CStageLinkDoubleClick::RunLink;
    // A code of CanAddLinkAlreadyRunning matches neither branch here and leaves the action at
    // Nothing, with no label or message.
    result.undoLabel = kRunLinkInStageLabel;
  } else if (code != CanAddLinkAlreadyRunning) {
    result.action = CStageLinkDoubleClick::Refuse;
    result.message = StageLinkRefusalMessage(code);
  }
  return result;
}
