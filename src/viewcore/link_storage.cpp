/*
 * Scales a PCU queue to a percentage of storage: 5 in 20 gives 25.
 */
#include "viewcore/link_storage.h"

#include "model/master_link.h"

std::optional<double> StoragePercent(const CMasterLink& link, double pcu) {
  const double capacity = link.GetStorageCapacity();
  // Negated so that a NaN capacity also gives none.
  if (!(capacity > 0)) return std::nullopt;
  return pcu * 100.0 / capacity;
}
