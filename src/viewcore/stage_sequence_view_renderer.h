#pragma once
// The display-free half of the stage sequence view (and of the stage sequence pictures of
// reports): one box per stage run of a node's sequence in one flow group, in running order, each
// the picture of the run's stage with the stage number above it and the run's minimum length
// below it. Also the view's arithmetic: where a dragged run goes and where a stage dropped into a
// gap is inserted.
#include <memory>

#include "viewcore/stage_renderer.h"

class CStageRun;
class CStageSequence;

class CStageSequenceViewRenderer : public CGridBoxViewRenderer {
public:
  CStageSequenceViewRenderer(CStageSequence* sequence, const CRect& area)
      : CGridBoxViewRenderer(area), elements(sequence) {}

  int GetGridRowCount() override { return 1; }
  int GetBoxCount(int row) override;
  bool IsBoxSelected(int column, int row) override;
  // A stage box with the stage sequence colours and switches of the program's options, the
  // stage number as heading and the run's minimum length as caption, a red frame when selected.
  std::unique_ptr<CGridBoxRenderer> CreateBoxRenderer(int column, int row) override;

  CStageRun* ElementAt(int column) const;
  CStageRun* ElementAtPoint(CPoint point);
  // The position of the run in box gap; 0 for gap 0.
  int PositionAtGap(int gap) const;

  CStageSequence* elements;
  CStageRun* selectedElement = nullptr;
  bool plainNodes = false;
  int linkTextHeight = 0;
};

// The new position of the run at runPosition dropped into a gap whose left neighbour is at
// gapPosition (0 before the first run): gapPosition + 1 when moving left, gapPosition when moving
// right; 0 when the gap lies just before or just after the run itself, so that nothing moves.
int StageRunReorderTarget(int runPosition, int gapPosition);

// The position a stage dropped into a gap is inserted at: after the run left of the gap.
inline int StageSequenceDropPosition(int gapPosition) { return gapPosition + 1; }
