#pragma once
// Where the lines of a major link's group lie: each minor link's is the major link's line shifted
// sideways by multiples of the network's shared link separation, as
// CLinkGraphics::UpdateSharedLinkLines lays the group out.
#include "platform/diagram_line.h"

class CMasterLink;

// The line UpdateSharedLinkLines gives the minor link at `position` (1 to their count) of the
// major link's group when the major link's line is `masterLine`.
CDiagramLine SharedLinkLineOf(const CMasterLink& master, const CDiagramLine& masterLine, int position);
