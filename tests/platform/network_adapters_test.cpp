/*
 * Checks IPv4 text conversion in both directions, the adapter list of the running system, and a
 * source that hands out a fixed list. The system checks need a host that has a loopback adapter.
 */
#include "platform/network_adapters.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkAdapters, AddressTextTable) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"127.0.0.1", true, 0x7f000001u},
      {"192.168.1.200", true, 0xc0a801c8u},
      {"255.255.255.255", true, 0xffffffffu},
      {"256.1.1.1", false, 0},
      {"1.2.3", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t v = 0;
    EXPECT_EQ(platform::TextToIpv4(c.text, v), c.ok) << c.text;
    // For refused text only the return value counts; v is not looked at.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(platform::Ipv4ToText(v), c.text);
    }
  }
}

TEST(NetworkAdapters, SystemListHasLoopbackWithoutGateway) {
  auto adapters = platform::ListAdapters();
  bool sawLoopback = false;
  for (const auto& a : adapters) {
    if (a.loopback) {
      sawLoopback = true;
      EXPECT_EQ(a.ipText, "127.0.0.1");
      EXPECT_EQ(a.gatewayText, "0.0.0.0");
    }
  }
  EXPECT_TRUE(sawLoopback);
}

TEST(NetworkAdapters, AFixedSourceGivesItsListAndLeavesTheSystemListAlone) {
  platform::AdapterInfo fake;
  fake.name = "test0";
  fake.ipText = "10.1.2.3";
  fake.gatewayText = "10.1.2.1";
  const platform::AdapterSource source = platform::FixedAdapters({fake});
  // Asked twice, since a source that gave its list away on the first call would come back empty on
  // the second.
  for (int call = 0; call < 2; ++call) {
    const auto adapters = source();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].name, "test0");
  }
  for (const auto& adapter : platform::ListAdapters()) EXPECT_NE(adapter.name, "test0");
  EXPECT_NE(platform::ListAdapters().size(), 0u);
}

}  // namespace
