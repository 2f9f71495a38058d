#pragma once
// A queue on a link as a share of what the link can store: the diagram's MMQ and queue bands draw
// it, and a report's diagram with them.
#include <optional>

class CMasterLink;

// A queue of so many PCU as a percentage of the link's storage capacity
// (CMasterLink::GetStorageCapacity); none for a link that stores nothing (no saturation flow), of
// which no share can be given.
std::optional<double> StoragePercent(const CMasterLink& link, double pcu);
