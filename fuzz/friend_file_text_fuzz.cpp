// libFuzzer target: the friend file "Doc\Friends.txt" as the desktop program reads it.
// Run: fuzz_friend_file_text -max_len=400000 fuzz/corpus/friend_file_text

#include <cstddef>
#include <cstdint>

#include "fuzz/friend_file_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilenceLogForFuzzing();
  FeedFriendFileText(data, size);
  return 0;
}
