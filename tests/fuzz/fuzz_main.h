#pragma once
// The libFuzzer entry point of one target: a finding (an unclean outcome) aborts, so that
// libFuzzer saves the input; crashes and sanitizer reports stop the process by themselves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_targets.h"

#define KELVOR_FUZZ_TARGET(function)                                                              \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {             \
    const kelvor_fuzz::COutcome outcome = function(std::string_view(reinterpret_cast<const char*>(data), size)); \
    if (!outcome.IsClean()) {                                                                     \
      std::fprintf(stderr, "finding: %s\n", outcome.Describe().c_str());                          \
      std::abort();                                                                               \
    }                                                                                             \
    return 0;                                                                                     \
  }
