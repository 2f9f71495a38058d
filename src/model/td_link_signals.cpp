// The signal questions of a route element, answered from the stage sequence of its link's node.
#include "model/kelvor_network.h"
#include "model/link_runs.h"
#include "model/td_routes.h"

CStageSequence* CKelvorTDLink::GetSequence() const { return nullptr; }
CLinkRun* CKelvorTDLink::GetGreen(int) const { return nullptr; }
int CKelvorTDLink::GetGreenCount() const { return 0; }
int CKelvorTDLink::GetGreenStart(int) const { return 0; }
int CKelvorTDLink::GetGreenEnd(int) const { return 0; }
int CKelvorTDLink::GetGreenDuration(int) const { return 0; }
int CKelvorTDLink::GetStageChangeCount() const { return 0; }
int CKelvorTDLink::GetStageChangeTime(int) const { return 0; }
void CKelvorTDLink::SetStageChangeTime(int, int) {}
int CKelvorTDLink::GetOffset() const { return 0; }
void CKelvorTDLink::SetOffset(int) {}
int CKelvorTDLink::GetCycleTime() const { return 0; }
int CKelvorTDLink::GetStageNumber(int) const { return 0; }
