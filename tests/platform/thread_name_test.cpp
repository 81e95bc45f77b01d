// Thread names: what a thread is called is what the kernel shows, cut at 15 bytes.

#include "platform/thread_name.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(ThreadName, NamesTheCallingThreadOnlyAndCutsAtFifteenBytes) {
  const std::string mine = platform::ThisThreadName();
  struct Case {
    std::string asked;
    std::string kept;
  };
  const Case cases[] = {
      {"peer-work-2", "peer-work-2"},
      {"exactly-15-byte", "exactly-15-byte"},
      {"a-name-longer-than-fifteen", "a-name-longer-t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    std::string seen;
    std::thread([&] {
      platform::NameThisThread(c.asked);
      seen = platform::ThisThreadName();
    }).join();
    EXPECT_EQ(seen, c.kept);
  }
  EXPECT_EQ(platform::ThisThreadName(), mine) << "the caller's own name is untouched";
}

}  // namespace
