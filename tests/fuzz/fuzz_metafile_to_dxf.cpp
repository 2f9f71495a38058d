// libFuzzer target: kelvor_fuzz::ConvertMetafile (see fuzz_targets.h). Built by scripts/fuzz.sh.
#include "fuzz_main.h"

KELVOR_FUZZ_TARGET(kelvor_fuzz::ConvertMetafile)
