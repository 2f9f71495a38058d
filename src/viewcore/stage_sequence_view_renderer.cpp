/*
 * Lays out a stage sequence as a single row of boxes whose 1-based columns index the sequence's
 * runs. Drawing, hit testing and the gap lookup all reach a run through ElementAt, so a null
 * sequence gives no boxes and no runs.
 */
#include "viewcore/stage_sequence_view_renderer.h"

#include <string>

#include "model/preferences.h"
#include "model/stage_sequence.h"
#include "model/stages.h"

int CStageSequenceViewRenderer::GetBoxCount(int) { return elements != nullptr ? elements->GetCount() : 0; }

CStageRun* CStageSequenceViewRenderer::ElementAt(int column) const {
  return elements != nullptr ? elements->GetStageRun(column) : nullptr;
}

// The null test matters: with nothing selected, a column without a run would otherwise match, null
// against null.
bool CStageSequenceViewRenderer::IsBoxSelected(int column, int) {
  return selectedElement != nullptr && ElementAt(column) == selectedElement;
}

std::unique_ptr<CGridBoxRenderer> CStageSequenceViewRenderer::CreateBoxRenderer(int column, int row) {
  CStageRun* run = ElementAt(column);
  if (run == nullptr || run->GetStage() == nullptr) return nullptr;
  auto box = std::make_unique<CStageRenderer>(run->GetStage(), m_area, GetCellOrigin(column, row));
  box->SetDC(GetDC());
  SetUpStageBox(*box, StageSequenceLinkStyle(), linkTextHeight, plainNodes);
  SetStageBoxTabs(*box, run == selectedElement, std::to_string(run->GetStage()->GetNumber()), GetTopMargin(),
                  std::to_string(run->GetMinimumLength()), GetBottomMargin());
  return box;
}

CStageRun* CStageSequenceViewRenderer::ElementAtPoint(CPoint point) {
  const CGridBoxHit hit = HitTestBox(point);
  return hit.column > 0 ? ElementAt(hit.column) : nullptr;
}

int CStageSequenceViewRenderer::PositionAtGap(int gap) const {
  const CStageRun* run = gap > 0 ? ElementAt(gap) : nullptr;
  return run != nullptr ? run->GetPosition() : 0;
}

// Run 4 dropped into gap 1 goes to 2. Run 2 dropped into gap 4 goes to 4, because the runs after
// it close up. Run 3 in gap 2 or 3 gives 0.
int StageRunReorderTarget(int runPosition, int gapPosition) {
  const int d = gapPosition;
  const int f = runPosition;
  if (d == f || d + 1 == f) return 0;
  return d < f ? d + 1 : d;
}
