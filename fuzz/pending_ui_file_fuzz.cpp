// libFuzzer target: the pending-text file "Chat\uimsg.xml". Run: fuzz_pending_ui_file fuzz/corpus/pending_ui_file

#include <cstddef>
#include <cstdint>

#include "fuzz/pending_ui_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedPendingUiFile(data, size);
  return 0;
}
