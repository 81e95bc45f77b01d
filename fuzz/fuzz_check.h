#pragma once
// What the fuzz drivers share: a property every input must keep (a breach stops the run, so the
// fuzzer keeps the input and a replaying test fails), and a log that goes nowhere.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/log.h"

inline void FuzzCheck(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The readers write console lines for what they refuse; a fuzz run does not want millions of them.
inline void SilenceLogForFuzzing() {
  SetLogSink([](LogChannel, std::string_view) {});
}
