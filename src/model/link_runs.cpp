#include "model/link_runs.h"

bool CLinkRun::RunsAllCycle() const { return false; }
int CLinkRun::GetEndBonusGreen() const { return 0; }
