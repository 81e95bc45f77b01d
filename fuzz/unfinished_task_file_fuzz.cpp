// libFuzzer target: the unfinished-task file "Doc\unFinishedTask.vrx" as the download list reads it.
// Run: fuzz_unfinished_task_file -max_len=400000 fuzz/corpus/unfinished_task_file

#include <cstddef>
#include <cstdint>

#include "fuzz/unfinished_task_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilenceLogForFuzzing();
  FeedUnfinishedTaskFile(data, size);
  return 0;
}
