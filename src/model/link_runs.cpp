#include "model/link_runs.h"

bool CLinkRun::RunsAllCycle() const { return false; }
