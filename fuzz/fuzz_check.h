#pragma once
// What the fuzz drivers share: a property every input must keep (a breach stops the run, so the
// fuzzer keeps the input and a replaying test fails), a log that goes nowhere, and a folder of
// the process's own for the files a driver writes.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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

// A folder made under the temporary folder with a unique name beginning with prefix, removed with
// everything in it when this object goes; Path() is empty when it could not be made.
class FuzzTempFolder {
 public:
  explicit FuzzTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~FuzzTempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  FuzzTempFolder(const FuzzTempFolder&) = delete;
  FuzzTempFolder& operator=(const FuzzTempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
