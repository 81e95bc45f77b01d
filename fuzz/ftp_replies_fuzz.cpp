// libFuzzer target: an FTP server's replies to the control connection (codes, PASV, SIZE).
// Run: fuzz_ftp_replies fuzz/corpus/ftp_replies

#include <cstddef>
#include <cstdint>

#include "fuzz/ftp_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilenceLogForFuzzing();
  FeedFtpReplies(data, size);
  return 0;
}
