// Placeholder addresses and the operator's network are judged on whole dotted fields.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/peer_address.h"

namespace {

// Text that is not exactly four fields of 0 to 255 counts as a placeholder too, even with just a
// trailing space.
TEST(PeerAddressTest, PlaceholdersAreWholeAddresses) {
  struct Case {
    std::string address;
    bool placeholder;
  };
  const std::vector<Case> cases = {
      {"0.0.0.0", true},
      {"0.0.0.1", true},
      {"204.204.1.2", true},
      {"204.204.0.0", true},
      {"", true},
      {"未知", true},
      {"1.2.3", true},
      {"1.2.3.4.5", true},
      {"256.1.1.1", true},
      {"1.2.3.4 ", true},
      {"10.0.0.5", false},
      {"0.0.0.2", false},
      {"10.204.204.5", false},
      {"1.204.204.3", false},
      {"204.2.4.204", false},
      {"192.168.0.1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlaceholderAddress(c.address), c.placeholder) << c.address;
}

// The prefix must be three whole fields and the address four; an empty or two-field prefix matches
// nothing here.
TEST(PeerAddressTest, ThePrefixMatchesWholeFields) {
  EXPECT_TRUE(IsInAddressPrefix("10.1.2.7", "10.1.2"));
  EXPECT_FALSE(IsInAddressPrefix("10.1.23.7", "10.1.2"));
  EXPECT_FALSE(IsInAddressPrefix("110.1.2.7", "10.1.2"));
  EXPECT_FALSE(IsInAddressPrefix("10.1.2.7", ""));
  EXPECT_FALSE(IsInAddressPrefix("10.1.2.7", "10.1"));
  EXPECT_FALSE(IsInAddressPrefix("0.0.0.0.1", "0.0.0"));
}

}  // namespace
