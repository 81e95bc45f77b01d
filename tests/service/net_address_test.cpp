/*
 * Checks the IPv4 address record and its helpers: parsing host:port text, telling private
 * addresses, printing, byte layout and name lookup. Parsing and private ranges are driven by
 * tables, where each row becomes its own test through GetParam. Addresses are written here in host
 * order, as numbers or through Ip, while the record keeps port and address in network order. The
 * layout test pins that difference byte by byte.
 */
#include "service/messages/net_address.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>

namespace {

uint32_t Ip(const char* dotted) {
  in_addr parsed{};
  EXPECT_EQ(inet_pton(AF_INET, dotted, &parsed), 1) << dotted;
  return ntohl(parsed.s_addr);
}

struct ParseCase {
  const char* text;
  bool ok;
  const char* ip;  // expected address when ok
  uint16_t port;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseNetAddressTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNetAddressTest, ReadsHostAndPort) {
  const ParseCase& c = GetParam();
  // The record starts with a known address and port instead of zeros, so a refused parse that
  // wrote either of them would differ from the copy.
  NetAddress out = NetAddress::SetHostOrder(0x01020304, 99);
  const NetAddress before = out;
  EXPECT_EQ(ParseNetAddress(out, c.text), c.ok);
  if (c.ok) {
    EXPECT_EQ(out.family, AF_INET);
    EXPECT_EQ(out.HostIp(), Ip(c.ip));
    EXPECT_EQ(out.HostPort(), c.port);
  } else {
    EXPECT_EQ(out, before) << "a refused text leaves the record untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseNetAddressTest,
    ::testing::Values(ParseCase{"10.1.2.3:8197", true, "10.1.2.3", 8197}, ParseCase{"10.1.2.3", false, nullptr, 0},
                      ParseCase{"127.0.0.1:0", true, "127.0.0.1", 0},
                      ParseCase{":30701", true, "0.0.0.0", 30701},  // no host: any address
                      ParseCase{"10.1.2.3:65535", true, "10.1.2.3", 65535},
                      ParseCase{"10.1.2.3:65536", false, nullptr, 0},  // would wrap to port 0
                      ParseCase{"10.1.2.3:-1", false, nullptr, 0},
                      // Only the first 50 characters count: a colon after them is not seen.
                      ParseCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:1", false, nullptr, 0}));

struct PrivateCase {
  const char* ip;
  bool isPrivate;
};

void PrintTo(const PrivateCase& c, std::ostream* os) { *os << c.ip; }

class IsPrivateAddressTest : public ::testing::TestWithParam<PrivateCase> {};

TEST_P(IsPrivateAddressTest, KnowsTheThreePrivateRanges) {
  EXPECT_EQ(IsPrivateAddress(Ip(GetParam().ip)), GetParam().isPrivate) << GetParam().ip;
}

INSTANTIATE_TEST_SUITE_P(Table, IsPrivateAddressTest,
                         ::testing::Values(PrivateCase{"9.255.255.255", false}, PrivateCase{"10.0.0.0", true},
                                           PrivateCase{"10.255.255.255", true}, PrivateCase{"11.0.0.0", false},
                                           PrivateCase{"172.15.255.255", false}, PrivateCase{"172.16.0.0", true},
                                           PrivateCase{"172.31.255.255", true}, PrivateCase{"172.32.0.0", false},
                                           PrivateCase{"192.167.255.255", false}, PrivateCase{"192.168.0.0", true},
                                           PrivateCase{"192.168.255.255", true}, PrivateCase{"192.169.0.0", false},
                                           PrivateCase{"127.0.0.1", false}));

TEST(NetAddress, TextForms) {
  const NetAddress address = NetAddress::SetHostOrder(0x7F000001, 30706);
  EXPECT_EQ(FormatNetAddress(address), "127.0.0.1:30706");
  EXPECT_EQ(NetAddress::ToText(address), "127.0.0.1:30706");
  EXPECT_EQ(NetAddress::ToDottedText(address), "127.0.0.1:30706");
  EXPECT_EQ(NetAddress::ToDottedText(NetAddress::SetHostOrder(0xC0A80A01, 65535)), "192.168.10.1:65535");
}

TEST(NetAddress, SetHostOrderLaysOutTheSocketAddressRecord) {
  // The two bytes of port 0x2005 differ, so a port stored in the wrong order would show as 05 20.
  const NetAddress address = NetAddress::SetHostOrder(0x0A010203, 0x2005);
  unsigned char bytes[16];
  std::memcpy(bytes, &address, sizeof(bytes));
  // The family is in machine order, so its low byte comes first on a little-endian host. Port and
  // address are big-endian, and the last eight bytes must be zero.
  const unsigned char expected[16] = {AF_INET, 0, 0x20, 0x05, 10, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0);
}

TEST(NetAddress, ResolveCases) {
  NetAddress any = NetAddress::Resolve("", 30701);
  EXPECT_EQ(any.family, AF_INET);
  EXPECT_EQ(any.address, 0u);
  EXPECT_EQ(any.HostPort(), 30701);

  NetAddress dotted = NetAddress::Resolve("127.0.0.1", 80);
  EXPECT_EQ(dotted.HostIp(), 0x7F000001u);
  EXPECT_EQ(dotted.HostPort(), 80);

  // A resolver may map localhost to another 127.x.x.x address, so only the top byte is compared:
  // 0x7F000001 >> 24 is 127.
  NetAddress named = NetAddress::Resolve("localhost", 81);
  EXPECT_EQ(named.HostIp() >> 24, 127u);
  EXPECT_EQ(named.HostPort(), 81);
}

TEST(ResolveNetAddress, NullOrEmptyNameIsTheAnyAddress) {
  NetAddress out;
  EXPECT_TRUE(ResolveNetAddress(out, nullptr, 7));
  EXPECT_EQ(out.address, 0u);
  EXPECT_EQ(out.HostPort(), 7);
  // The record is reused with another port, so reading 8 shows that the second call wrote it.
  EXPECT_TRUE(ResolveNetAddress(out, "", 8));
  EXPECT_EQ(out.HostPort(), 8);
}

}  // namespace
