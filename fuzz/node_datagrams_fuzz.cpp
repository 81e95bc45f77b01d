// libFuzzer target: the node's handling of a received datagram (its first input byte names the
// source: the heartbeat server or a peer), on a node of fake links without a socket.
// Run: fuzz_node_datagrams fuzz/corpus/node_datagrams

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/log.h"
#include "fuzz/node_datagram_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The node writes a line for most messages; the fuzzer needs none of them.
  static const bool silenced = (SetLogSink([](LogChannel, std::string_view) {}), true);
  static NodeDatagramDriver driver;
  (void)silenced;
  driver.Feed(data, size);
  return 0;
}
