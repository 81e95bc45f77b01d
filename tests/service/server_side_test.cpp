// The heartbeat server's side of the server kinds: reading the requests a node sends, and reading
// and packing the texts of the answers it receives. Every refusal writes exactly one line.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "fuzz/datagram_readers.h"
#include "service/messages/byte_writer.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_requests.h"
#include "service/messages/site_lists.h"
#include "tests/service/message_test_support.h"

namespace {

// A head of the given type and size field, then body as it is.
std::vector<uint8_t> Datagram(uint8_t type, const std::vector<uint8_t>& body, int sizeField = -1) {
  std::vector<uint8_t> out;
  ByteWriter writer(out);
  // A negative sizeField means the head tells the truth about the body. Any other value is written
  // as given, so the head can claim 5 bytes over a body of 3.
  VornMsgHead head(type, static_cast<uint16_t>(sizeField < 0 ? body.size() : static_cast<size_t>(sizeField)));
  head.Write(writer);
  writer.PutBytes(body.data(), body.size());
  return out;
}

// A count byte (after prefix) and that many ids.
std::vector<uint8_t> IdBody(const std::vector<uint8_t>& prefix, uint8_t count, size_t ids) {
  // The count and the number of ids are set apart, so the two can disagree: a count of 3 with 2
  // ids gives 1 + 2 * 4 = 9 bytes after the prefix, where 3 ids would need 13.
  std::vector<uint8_t> body = prefix;
  ByteWriter writer(body);
  writer.PutU8(count);
  for (size_t i = 0; i < ids; ++i) writer.PutU32(static_cast<uint32_t>(100 + i));
  return body;
}

// One row of the reader table. The function pointer lets readers of different kinds share the
// table, each giving an empty optional when it refuses, and line is the expected log text without
// its newline.
struct ReaderRefusal {
  const char* what;
  std::optional<std::string> (*read)(const uint8_t* data, size_t length);
  std::vector<uint8_t> bytes;
  std::string line;
};

TEST(ServerSideReadersTest, RefuseMalformedRequestsWithOneLine) {
  // These eight bytes come before the count in a ContactList body, so sent alone they make the
  // body that is too short.
  const std::vector<uint8_t> contactPrefix = Hex("01 00 00 00 BF D1 EF 45");
  std::vector<uint8_t> badVersion = Datagram(VORN_MSG_HI, {});
  // Byte 2 of the head is the version. The datagram is otherwise well formed, so only the version
  // can be the reason for the refusal.
  badVersion[2] = 3;
  std::vector<uint8_t> flaggedJunk = Datagram(VORN_MSG_CONTACT_LIST, IdBody(contactPrefix, 1, 1));
  // The body stays plain and its count matches its ids. With just the flag byte changed, the
  // reader tries to inflate 13 bytes that were never compressed and fails there.
  flaggedJunk[4] = VORN_FLAG_COMPRESSED;

  // Each row breaks one rule and keeps the others. The 31 ids, for example, are all present and
  // match their count, so the limit of 30 is what refuses them. Datagram lengths in the expected
  // lines include the 16-byte head: a one-byte body gives 17, and the nine bytes of the port
  // notice give 25.
  const std::vector<ReaderRefusal> cases = {
      {"a cut head", ReadDatagramAs<VornMsgCard>, Hex("D2 E5 02 01 00 00 D2 04 00 00"),
       "Card: a datagram of 10 bytes is shorter than a head"},
      {"a ticket without its zero", ReadDatagramAs<VornMsgCard>, Datagram(VORN_MSG_CARD, Hex("00 41 42")),
       "Card: no flag and zero-ended ticket text"},
      {"a size field past the end", ReadDatagramAs<VornMsgCard>, Datagram(VORN_MSG_CARD, Hex("00 41 00"), 5),
       "Card: the size field says 5 bytes but the body has 3"},
      {"31 user ids", ReadDatagramAs<VornMsgUserInfo>, Datagram(VORN_MSG_USER_INFO, IdBody({}, 31, 31)),
       "UserInfo: 31 ids exceed the 30 a record holds"},
      {"a count beyond the ids", ReadDatagramAs<VornMsgUserInfo>, Datagram(VORN_MSG_USER_INFO, IdBody({}, 3, 2)),
       "UserInfo: the body does not hold exactly 3 ids"},
      {"type 2 as a site request", ReadDatagramAs<VornMsgReqSites>, Datagram(VORN_MSG_USER_INFO, {}),
       "ReqSites: type 2 is not a site request"},
      {"a site request with a body", ReadDatagramAs<VornMsgReqSites>, Datagram(VORN_MSG_NEIGHBOR, {0}),
       "ReqSites: a datagram of 17 bytes with a size field of 1 where the body is 0 bytes"},
      {"151 friend ids", ReadDatagramAs<VornMsgContactList>,
       Datagram(VORN_MSG_CONTACT_LIST, IdBody(contactPrefix, 151, 151)),
       "ContactList: 151 ids exceed the 150 a record holds"},
      {"a friend list without its count", ReadDatagramAs<VornMsgContactList>,
       Datagram(VORN_MSG_CONTACT_LIST, contactPrefix), "ContactList: a body of 8 bytes is too short"},
      {"a friend list flagged but not compressed", ReadDatagramAs<VornMsgContactList>, flaggedJunk,
       "uncompress error "},
      {"a port notice a byte short", ReadDatagramAs<VornMsgMyPort>,
       Datagram(VORN_MSG_MY_PORT, Hex("03 00 00 00 BF D1 EF 45 61")),
       "MyPort: a datagram of 25 bytes with a size field of 9 where the body is 10 bytes"},
      {"version 3", ReadDatagramAs<VornMsgHi>, badVersion, "HI: wrong magic or version"},
      {"a HI read as HI_LOAD", ReadDatagramAs<VornMsgHiLoad>, Datagram(VORN_MSG_HI, {}),
       "HI_LOAD: type 13 is another kind's"},
      {"a bare request with a body", ReadDatagramAs<VornMsgReqSocketAddr>, Datagram(VORN_MSG_REQ_SOCKET_ADDR, {0}),
       "ReqSocketAddr: a datagram of 17 bytes with a size field of 1 where the body is 0 bytes"},
  };
  for (const ReaderRefusal& refusal : cases) {
    // Comparing the whole captured output, not searching in it, is what proves a single line: a
    // second message, or silence, fails the row.
    const std::string output =
        CaptureLog([&] { EXPECT_FALSE(refusal.read(refusal.bytes.data(), refusal.bytes.size())) << refusal.what; });
    EXPECT_EQ(output, refusal.line + "\n") << refusal.what;
  }
}

// The node compresses friend lists above 250 bytes; the server's reader takes them back whole.
TEST(ServerSideReadersTest, CompressedFriendListReadsBack) {
  // The UID of the text ends up as the sender in the head, not in the body, which is why 9 is
  // checked in m_head.src below.
  std::string text = "<UID>9</UID>\n<ReqNo>4</ReqNo>\n";
  for (int i = 0; i < 150; ++i)
    text += "<U" + std::to_string(i) + ">" + std::to_string(7000 + i * 37) + "</U" + std::to_string(i) + ">\n";
  text += "<Num>150</Num>\n";
  const VornMsgDatagram packed = PackTextAs<VornMsgContactList>(text);
  ASSERT_FALSE(packed.empty());
  // This must hold before the read-back means anything, since a plain datagram would also read
  // back but never reach the inflating path. Comparing with 1 relies on the flag being the lowest
  // bit.
  ASSERT_EQ(packed[4] & VORN_FLAG_COMPRESSED, 1);

  VornMsgContactList list;
  ASSERT_TRUE(list.UnPack(packed.data(), packed.size()));
  EXPECT_EQ(list.m_head.src, 9u);
  EXPECT_EQ(list.reqNo, 4u);
  ASSERT_EQ(list.n, 150);
  EXPECT_EQ(list.ids[0], 7000u);
  // Checking the last id as well as the first, 7000 + 149 * 37 = 12513, shows that the list was
  // not cut short on the way.
  EXPECT_EQ(list.ids[149], 7000u + 149 * 37);
}

// The counterpart of ReaderRefusal for texts: here a refusal shows as an empty datagram instead of
// an empty optional.
struct TextRefusal {
  const char* what;
  VornMsgDatagram (*pack)(const std::string& text);
  std::string text;
  std::string line;
};

// Builds an InfoList text of count entries with ids from 5000 up. Every value fits its field, so a
// list of 101 can be refused for its length alone.
std::string Sites(size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) {
    const std::string uid = std::to_string(5000 + i);
    list += "<" + uid +
            "><Name>u</Name>\n<IP>1</IP>\n<Port>2</Port>\n<Version>2</Version>\n<State>1</State>\n"
            "<Level>3</Level>\n</" +
            uid + ">\n";
  }
  return "<OnlineNum>1</OnlineNum>\n<OnlineClientNum>1</OnlineClientNum>\n<InfoList>" + list + "</InfoList>\n";
}

// Builds an InfoList of the single user 1234, with the name and version left open to the caller.
// The order of the tags and the newlines matter, because the round-trip test compares this text
// exactly with what PackXML writes.
std::string Site(const std::string& name, const std::string& version) {
  return "<OnlineNum>1</OnlineNum>\n<OnlineClientNum>1</OnlineClientNum>\n<InfoList><1234><Name>" + name +
         "</Name>\n<IP>1</IP>\n<Port>2</Port>\n<Version>" + version +
         "</Version>\n<State>1</State>\n<Level>3</Level>\n</1234>\n</InfoList>\n";
}

// Builds a StateList text in the form the reader gives back, Cmd line included, so a test can
// compare the two directly. The same state goes into every entry.
std::string States(size_t count, const std::string& state = "1") {
  std::string list;
  for (size_t i = 0; i < count; ++i) {
    const std::string uid = std::to_string(5000 + i);
    list += "<" + uid + "><State>" + state + "</State>\n</" + uid + ">\n";
  }
  return "<Cmd>StateList</Cmd>\n" + svcxml::XmlMakeElement("StateList", list);
}

// The answer texts are read back only with every number present, decimal and within its field.
TEST(ServerSideTextsTest, AnswerTextsOutsideTheirFieldsAreRefusedWithOneLine) {
  // The numeric rows sit one step outside their field: 4294967296 is 2^32, 65536 is 2^16, and 101
  // entries or 29 name bytes are one over the limit. A negative IP is refused, not wrapped to
  // 4294967295. In the last row the tag 5000 is never closed before StateList ends.
  const std::vector<TextRefusal> cases = {
      {"another Err", PackTextAs<VornMsgAckCard>, "<Err>Busy</Err>\n", "AckCard: neither CardOK nor a known Err"},
      {"an IP of 33 bits", PackTextAs<VornMsgChangeIP>, "<ChangeIP/>\n<IP>4294967296</IP>\n",
       "ChangeIP: no IP of 32 bits"},
      {"a negative IP", PackTextAs<VornMsgChangeIP>, "<ChangeIP/>\n<IP>-1</IP>\n", "ChangeIP: no IP of 32 bits"},
      {"no IP", PackTextAs<VornMsgChangeIP>, "<ChangeIP/>\n", "ChangeIP: no IP of 32 bits"},
      {"a port of 17 bits", PackTextAs<VornMsgAckReqSocketAddr>, "<IP>1</IP>\n<Port>65536</Port>\n",
       "Ack_ReqSocketAddr: no IP of 32 bits and Port of 16 bits"},
      {"a load of 256", PackTextAs<VornMsgLoad>, "<HI_LOAD/>\n<Load>256</Load>\n", "Load: no Load of 0 to 255"},
      {"no online counts", PackTextAs<VornMsgAckReqSites>, "<InfoList></InfoList>\n",
       "InfoList: no OnlineNum and OnlineClientNum of 32 bits"},
      {"101 sites", PackTextAs<VornMsgAckReqSites>, Sites(101), "InfoList: 101 entries exceed the 100 a record holds"},
      {"a name of 29 bytes", PackTextAs<VornMsgAckReqSites>, Site(std::string(29, 'n'), "2"),
       "InfoList: the name of user 1234 is longer than 28 bytes"},
      {"version 128", PackTextAs<VornMsgAckReqSites>, Site("n", "128"),
       "InfoList: user 1234 lacks a valid IP, Port, Version, State or Level"},
      {"a tag that is no user id", PackTextAs<VornMsgAckReqSites>,
       "<OnlineNum>1</OnlineNum>\n<OnlineClientNum>1</OnlineClientNum>\n<InfoList><u1><IP>1</IP>\n</u1>\n</InfoList>\n",
       "InfoList: an entry tag is not a user id"},
      {"101 states", PackTextAs<VornMsgStateList>, States(101), "StateList: 101 entries exceed the 100 a record holds"},
      {"a state of 300", PackTextAs<VornMsgStateList>, States(1, "300"),
       "StateList: user 5000 lacks a State of one signed byte"},
      {"an entry left open", PackTextAs<VornMsgStateList>, "<StateList><5000><State>1</State>\n</StateList>\n",
       "StateList: the list is not a run of elements"},
  };
  for (const TextRefusal& refusal : cases) {
    const std::string output = CaptureLog([&] { EXPECT_TRUE(refusal.pack(refusal.text).empty()) << refusal.what; });
    EXPECT_EQ(output, refusal.line + "\n") << refusal.what;
  }
}

// The edges of each field pack and read back: a name filling its 28 bytes, signed bytes at -128
// and 127, a full list of 100.
TEST(ServerSideTextsTest, FieldEdgesRoundTrip) {
  const std::string name(28, 'n');
  // A negative signed byte stands in the text as an unsigned 32-bit number: -128 is written 2^32 -
  // 128 = 4294967168. That is why this large number is accepted while a plain 128 is refused.
  const std::pair<std::string, int8_t> versions[] = {{"127", 127}, {"4294967168", -128}};
  for (const auto& [version, value] : versions) {
    const std::string text = Site(name, version);
    const VornMsgDatagram packed = PackTextAs<VornMsgAckReqSites>(text);
    // The head takes 16 bytes, the two counts and the entry count 9, and each site a fixed 48. The
    // 57-byte body is under the 250 at which compression starts, so the length can be foretold
    // exactly.
    ASSERT_EQ(packed.size(), 16u + 9 + 48);
    VornMsgAckReqSites sites;
    ASSERT_TRUE(sites.UnPack(packed.data(), packed.size()));
    ASSERT_EQ(sites.sites.size(), 1u);
    EXPECT_EQ(sites.sites[0].name, name);
    EXPECT_EQ(sites.sites[0].version, value);
    EXPECT_EQ(sites.PackXML(), "<Cmd>InfoList</Cmd>\n" + text);
  }
  // A list of no entries is still a valid answer: it must give a datagram, not the empty result
  // that marks a refusal.
  for (size_t count : {0u, 100u}) {
    const VornMsgDatagram packed = PackTextAs<VornMsgStateList>(States(count, "4294967168"));
    ASSERT_FALSE(packed.empty()) << count;
    // The reader returns an optional, and an empty one never equals a string, so a refused read
    // fails here too.
    EXPECT_EQ(ReadDatagramAs<VornMsgStateList>(packed.data(), packed.size()), States(count, "4294967168"));
  }
}

// Lists above 250 bytes travel compressed, and the node's readers inflate them; a list that would
// shrink beyond what a reader inflates goes plain.
TEST(ServerSideTextsTest, LongListsTravelCompressed) {
  // Six sites make a body of 9 + 6 * 48 = 297 bytes, just past the 250 limit; five would make 249
  // and travel plain.
  std::string text = Sites(6);
  VornMsgAckReqSites sites;
  ASSERT_TRUE(sites.UnPackXML(text));
  // The names become user0, user919, user838 and so on, which keeps the entries from being too
  // alike, as a list that shrinks too far is sent plain. Each site takes 48 bytes whatever its
  // name, so the size field set by UnPackXML still holds.
  for (size_t i = 0; i < sites.sites.size(); ++i) sites.sites[i].name = "user" + std::to_string(i * 7919 % 1000);
  VornMsgDatagram packed;
  ASSERT_GT(sites.Pack(packed), 0u);
  EXPECT_EQ(packed[4] & VORN_FLAG_COMPRESSED, 1);
  // The size field, low byte first, keeps the length of the body before compression: 297 is stored
  // as 0x29 0x01.
  EXPECT_EQ(packed[14] | (packed[15] << 8), 9 + 6 * 48);
  EXPECT_EQ(ReadDatagramAs<VornMsgAckReqSites>(packed.data(), packed.size()), sites.PackXML());

  // Forty states make 1 + 40 * 8 = 321 bytes, again above the limit.
  packed = PackTextAs<VornMsgStateList>(States(40));
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(packed[4] & VORN_FLAG_COMPRESSED, 1);
  EXPECT_EQ(ReadDatagramAs<VornMsgStateList>(packed.data(), packed.size()), States(40));

  VornMsgStateList same;
  // A hundred identical entries compress far better than real ones, which brings out the plain
  // fallback although the body has 801 bytes.
  same.entries.assign(100, VornUserState{});
  // A record filled by hand needs its size field set to match its entries, since Pack compares the
  // two and refuses a mismatch.
  same.m_head.m_size = 1 + 8 * 100;
  ASSERT_GT(same.Pack(packed), 0u);
  EXPECT_EQ(packed[4] & VORN_FLAG_COMPRESSED, 0);
  VornMsgStateList read;
  EXPECT_TRUE(read.UnPack(packed.data(), packed.size()));
}

// Records filled by hand are packed only when every receiver would take them.
TEST(ServerSideTextsTest, PackRefusesWhatNoReceiverTakes) {
  // The buffer starts with old bytes so that the emptiness check below proves a refused Pack
  // clears it; a caller cannot send leftovers by mistake.
  VornMsgDatagram out{1, 2, 3};
  VornMsgAckCard ack;
  ack.result = 128;
  EXPECT_EQ(CaptureLog([&] { EXPECT_EQ(ack.Pack(out), 0u); }),
            "AckCard: result 128 is refused by every receiver; not packed\n");
  EXPECT_TRUE(out.empty());

  VornMsgStateList states;
  states.entries.assign(101, VornUserState{});
  // The size agrees with 101 entries, which leaves the entry limit as the only ground for refusal.
  // The site record below is given a matching size for the same reason, with 9 + 48 for one entry.
  states.m_head.m_size = 1 + 8 * 101;
  EXPECT_EQ(CaptureLog([&] { EXPECT_EQ(states.Pack(out), 0u); }),
            "StateList: 101 entries exceed the 100 a record holds\n");

  VornMsgAckReqSites sites;
  sites.sites.resize(1);
  sites.sites[0].uid = 7;
  sites.sites[0].name = std::string(29, 'n');
  sites.m_head.m_size = 9 + 48;
  EXPECT_EQ(CaptureLog([&] { EXPECT_EQ(sites.Pack(out), 0u); }),
            "InfoList: the name of user 7 is longer than 28 bytes\n");

  VornMsgChangeIP change;
  // Here the mismatch itself is under test: the body is a 4-byte IP, and the size field claims 5.
  change.m_head.m_size = 5;
  EXPECT_EQ(CaptureLog([&] { EXPECT_EQ(change.Pack(out), 0u); }),
            "ChangeIP: the size field says 5 bytes but the body has 4; not packed\n");

  VornMsgLoad load;  // a fresh record packs as it stands
  load.load = 9;
  EXPECT_EQ(load.Pack(out), 17u);
  // Nothing set the size field by hand, yet it reads 01 00 at bytes 14 and 15, followed by the one
  // body byte 09. The exact comparison also shows that nothing from the earlier packs stays in the
  // buffer.
  EXPECT_EQ(out, Hex("D2 E5 02 36 00 00 00 00 00 00 00 00 00 00 01 00 09"));
}

}  // namespace
