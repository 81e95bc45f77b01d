/*
 * Checks the text shown for a peer and when the peer counts as unreachable. Peer builds the same
 * user of level 3 each time, with a chosen address and gateway flag. PlaceOf repeats its argument,
 * so the text also proves which address was looked up.
 */
#include "ui/views/core/peer_line.h"

#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/user_names.h"

namespace {

UserInfoItem Peer(const std::string& ip, bool gateway = false) {
  UserInfoItem peer;
  peer.uid = UserId{10002};
  peer.name = "bob";
  peer.ip = ip;
  peer.level = 3;
  peer.inGateway = gateway;
  return peer;
}

std::string PlaceOf(const std::string& address) { return "place-of-" + address; }

TEST(PeerLineTest, TheOwnLevelDecidesWhetherTheAddressAndItsPlaceShow) {
  const std::string head = "bob(10002)" + GBK(" 级别:") + GetLevelName(3);
  // The second argument is the viewer's own level: 4 hides the address, 5 shows it.
  PeerLine line = MakePeerLine(Peer("10.0.0.5"), 4, PlaceOf);
  EXPECT_FALSE(line.unreachable);
  EXPECT_EQ(line.text, head + GBK(" 独立 "));
  line = MakePeerLine(Peer("10.0.0.5", true), 5, PlaceOf);
  EXPECT_EQ(line.text, head + GBK(" 内网 ") + "10.0.0.5(place-of-10.0.0.5)");
  // Without a known place the address stands alone.
  EXPECT_EQ(MakePeerLine(Peer("10.0.0.5"), 9, nullptr).text, head + GBK(" 独立 ") + "10.0.0.5");
}

// Placeholders are whole addresses: "10.0.0.5" and "10.204.204.1" are real ones.
TEST(PeerLineTest, APlaceholderAddressMakesTheSiteUnreachable) {
  const std::string unreachable = GBK("打开") + "bob(10002)" + GBK(" 站点失败,无法连接");
  for (const char* ip : {"0.0.0.0", "204.204.1.2", "204.204.0.0"}) {
    const PeerLine line = MakePeerLine(Peer(ip), 9, PlaceOf);
    EXPECT_TRUE(line.unreachable) << ip;
    EXPECT_EQ(line.text, unreachable) << ip;
  }
  // These contain pieces of the placeholders, such as 204.204 after "10.", and must still count as
  // reachable, so a search within the text would be wrong.
  for (const char* ip : {"10.0.0.5", "10.204.204.1", "100.0.0.1"}) {
    EXPECT_FALSE(MakePeerLine(Peer(ip), 1, PlaceOf).unreachable) << ip;
  }
  EXPECT_EQ(UnreachableStatus(), GBK("操作结束"));
}

}  // namespace
