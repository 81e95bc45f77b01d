// libFuzzer target: the NAT checker's handling of replies. Run: fuzz_nat_checker_replies
// fuzz/corpus/nat_checker_replies

#include <cstddef>
#include <cstdint>

#include "fuzz/nat_checker_replies.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceLogForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedNatCheckerReplies(data, size);
  return 0;
}
