/*
 * Builds the fixed data and scoped helpers that message tests run on. Each table entry pairs a
 * text with the exact bytes it packs to and with the text those bytes read back as, along with the
 * pack and read functions for one message kind, so a test can check both directions without naming
 * the kind. Byte strings stay as readable hex until a caller decodes them. Time-stamped entries
 * have one fixed expected text, so they hold only while the process runs in UTC, which the scoped
 * time zone arranges and later undoes.
 */
#include "tests/service/message_test_support.h"

#include <cstdlib>
#include <ctime>
#include <ostream>

#include <gtest/gtest.h>

#include "fuzz/datagram_readers.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_requests.h"
#include "service/messages/site_lists.h"
#include "tests/support/log_capture.h"

// Collects digits in pairs and emits a byte at each second one, so "D2 E5" gives 0xD2, 0xE5.
// Blanks are skipped before pairing and do not separate bytes: "D 2" is also 0xD2. Only the space
// character is skipped, and a single digit left at the end yields no byte.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::string digits;
  for (char c : text) {
    if (c == ' ') continue;
    digits += c;
    if (digits.size() == 2) {
      // Base 16 is given explicitly because stoul would otherwise read the digits as decimal; it
      // throws when a pair does not start with a hex digit.
      bytes.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

// The zone is process-wide state, so an instance affects every thread until it is destroyed.
ScopedUtcTimeZone::ScopedUtcTimeZone() {
  // The value is copied into a string because the pointer from getenv may not survive the setenv
  // below. An unset TZ leaves saved_ empty, which differs from a TZ set to an empty text.
  if (const char* tz = std::getenv("TZ")) saved_ = tz;
  setenv("TZ", "UTC0", 1);
  // The C library keeps its own zone data, and tzset makes it take up the changed variable.
  tzset();
}

// Puts back the earlier value, or removes the variable if there was none, so later tests see the
// environment they would have had.
ScopedUtcTimeZone::~ScopedUtcTimeZone() {
  if (saved_) {
    setenv("TZ", saved_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Capture has to start before body runs and is taken once it returns. A fatal gtest assertion
// inside body leaves only body, so the capture is still collected.
std::string CaptureLog(const std::function<void()>& body) {
  testsupport::StartLogCapture();
  body();
  return testsupport::TakeLogCapture();
}

namespace {

const std::string kTicket = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJz";
// Same instant as kWritten, whose trailing blank is part of the expected text. In UTC it is
// 1173344703 seconds, 0x45EFD1BF, seen in the datagrams as BF D1 EF 45.
const std::string kCTime = "Thu Mar  8 09:05:03 2007";
const std::string kWritten = "2007-03-08 09:05:03 ";

// Wraps cnt in the common request text. The sender appears twice, as UID and as FromUID, and an
// empty tm leaves the Tm element out altogether, as the pushdown entry needs.
std::string Envelope(const std::string& src, const std::string& des, const std::string& reqNo, const std::string& cnt,
                     const std::string& tm, const std::string& msgTp) {
  std::string msg = "<Cnt>" + cnt + "</Cnt>\n";
  if (!tm.empty()) msg += "<Tm>" + tm + "</Tm>\n";
  msg += "<MsgTp>" + msgTp + "</MsgTp>\n";
  return "<UID>" + src + "</UID>\n<ReqNo>" + reqNo + "</ReqNo>\n<Cmd>Msg</Cmd>\n<FromUID>" + src +
         "</FromUID>\n<ToUID>" + des + "</ToUID>\n<Msg>" + msg + "</Msg>\n";
}

std::vector<GoldenDatagram> MakeTable() {
  // The request number stands both here and in the envelope, yet the bytes carry it once. The
  // bytes also order the fields differently from the text: who 99 (63 00 00 00), days 3 (03 00),
  // type 2 (02), then the reason's characters.
  const std::string punishCnt = "<ReqNo>5</ReqNo>\n<who>99</who>\n<type>2</type>\n<days>3</days>\n<why>spam</why>\n";
  const std::string unpunishCnt = "<ReqNo>6</ReqNo>\n<who>99</who>\n<type>2</type>\n";
  const std::string pushdown =
      Envelope("1", "1234", "9",
               "<peersNum>4</peersNum>\n<MD5>0123456789abcdef0123456789abcdef</MD5>\n<FILENAME>a.txt</FILENAME>\n"
               "<URLS><URL>http://h/a</URL>\n<URL>http://h/b</URL>\n</URLS>\n",
               "", "Pushdown");
  // These requests differ only in command name and type byte; the sender is 77 (4D) and the body
  // length is zero, so the command travels solely as the type.
  auto sites = [&](const char* cmd, const char* type) -> GoldenDatagram {
    const std::string text = std::string("<UID>77</UID>\n<Cmd>") + cmd + "</Cmd>\n";
    return {std::string("req_sites_") + cmd,
            text,
            std::string("D2 E5 02 ") + type + " 00 00 4D 00 00 00 00 00 00 00 00 00",
            text,
            PackTextAs<VornMsgReqSites>,
            ReadDatagramAs<VornMsgReqSites>};
  };

  const std::string card = "<UID>1234</UID>\n<Card>" + kTicket + "</Card>\n<Svr/>\n";
  const std::string cardWithUi = "<UID>1234</UID>\n<Card>" + kTicket + "</Card>\n<Zone>zone1</Zone>\n";
  const std::string userInfo = "<UID>77</UID>\n<Cmd>UserInfo</Cmd>\n<U0>5</U0>\n<U1>6</U1>\n<Num>2</Num>\n";
  const std::string contacts = "<U0>11</U0>\n<U1>12</U1>\n<U2>13</U2>\n<Num>3</Num>\n";
  // The ids serve as element names here. Version 4294967295 is held as the single byte FF and
  // reads back sign-extended, while inGateway becomes a byte of 1. Address 3232235796 is
  // 0xC0A80114, stored low byte first as 14 01 A8 C0.
  const std::string infoList =
      "<Cmd>InfoList</Cmd>\n<OnlineNum>1500</OnlineNum>\n<OnlineClientNum>900</OnlineClientNum>\n<InfoList>"
      "<1234><Name>alice</Name>\n<IP>3232235796</IP>\n<Port>8801</Port>\n<Version>2</Version>\n<State>1</State>\n"
      "<Level>3</Level>\n</1234>\n"
      "<4321><Name>bob</Name>\n<IP>167772161</IP>\n<Port>8802</Port>\n<Version>4294967295</Version>\n"
      "<State>64</State>\n<Level>5</Level>\n<inGateway/>\n</4321>\n</InfoList>\n";
  // State 4294967295 again covers sign extension: the bytes are FF 00 00 00, so only the first one
  // carries the value.
  const std::string stateList =
      "<Cmd>StateList</Cmd>\n<StateList><1234><State>64</State>\n</1234>\n<4321><State>4294967295</State>\n"
      "</4321>\n</StateList>\n";
  // For kinds whose text survives the round trip unchanged; one argument fills both text fields,
  // so they cannot drift apart.
  auto sameText = [](const char* name, const char* hex, const std::string& text, auto pack, auto read) {
    return GoldenDatagram{name, text, hex, text, pack, read};
  };

  // Each datagram starts with 16 bytes: D2 E5, version, type, two zero bytes, sender, receiver,
  // and a two-byte body length, numbers low byte first. Changing a body means changing its length
  // too. In "card", 3E 00 is 62: a flag byte, 60 ticket characters and a terminating zero;
  // "card_with_ui" adds the five characters of zone1, giving 67 (43 00).
  return {
      {"card", card,
       "D2 E5 02 01 00 00 D2 04 00 00 00 00 00 00 3E 00 00 51 55 4A 44 52 45 56 47 52 30 68 4A 53 6B 74 4D 54 55 35 "
       "50 55 46 46 53 55 31 52 56 56 6C 64 59 57 56 70 68 59 6D 4E 6B 5A 57 5A 6E 61 47 6C 71 61 32 78 74 62 6D 39 "
       "77 63 58 4A 7A 00",
       card, PackTextAs<VornMsgCard>, ReadDatagramAs<VornMsgCard>},
      {"card_with_ui", cardWithUi,
       "D2 E5 02 01 00 00 D2 04 00 00 00 00 00 00 43 00 01 51 55 4A 44 52 45 56 47 52 30 68 4A 53 6B 74 4D 54 55 35 "
       "50 55 46 46 53 55 31 52 56 56 6C 64 59 57 56 70 68 59 6D 4E 6B 5A 57 5A 6E 61 47 6C 71 61 32 78 74 62 6D 39 "
       "77 63 58 4A 7A 00 7A 6F 6E 65 31",
       cardWithUi, PackTextAs<VornMsgCard>, ReadDatagramAs<VornMsgCard>},
      {"user_info", userInfo, "D2 E5 02 02 00 00 4D 00 00 00 00 00 00 00 09 00 02 05 00 00 00 06 00 00 00", userInfo,
       PackTextAs<VornMsgUserInfo>, ReadDatagramAs<VornMsgUserInfo>},
      sites("PublicIpUser", "03"),
      sites("GoodSite", "04"),
      sites("ManagerSite", "05"),
      sites("Neighbor", "06"),
      sites("FindUser", "07"),
      {"contact_list", Envelope("1234", "0", "7", contacts, kCTime, "ContactList"),
       "D2 E5 02 08 00 00 D2 04 00 00 00 00 00 00 15 00 07 00 00 00 BF D1 EF 45 03 0B 00 00 00 0C 00 00 00 0D 00 00 00",
       Envelope("1234", "0", "7", contacts, kWritten, "ContactList"), PackTextAs<VornMsgContactList>,
       ReadDatagramAs<VornMsgContactList>},
      {"punish", Envelope("10", "20", "5", punishCnt, kCTime, "Punish"),
       "D2 E5 02 09 00 00 0A 00 00 00 14 00 00 00 13 00 05 00 00 00 BF D1 EF 45 63 00 00 00 03 00 02 73 70 61 6D",
       Envelope("10", "20", "5", punishCnt, kWritten, "Punish"), PackTextAs<VornMsgPunish>,
       ReadDatagramAs<VornMsgPunish>},
      {"unpunish", Envelope("10", "20", "6", unpunishCnt, kCTime, "UnPunish"),
       "D2 E5 02 0A 00 00 0A 00 00 00 14 00 00 00 0D 00 06 00 00 00 BF D1 EF 45 63 00 00 00 02",
       Envelope("10", "20", "6", unpunishCnt, kWritten, "UnPunish"), PackTextAs<VornMsgUnPunish>,
       ReadDatagramAs<VornMsgUnPunish>},
      {"ack_no", "<UID>5</UID>\n<AckNo>7</AckNo>\n", "D2 E5 02 0B 00 00 05 00 00 00 00 00 00 00 04 00 07 00 00 00",
       "<UID>5</UID>\n<AckNo>7</AckNo>\n", PackTextAs<VornMsgAckNo>, ReadDatagramAs<VornMsgAckNo>},
      {"my_port", Envelope("1234", "0", "3", "<Port>8801</Port>\n", kCTime, "MyPort"),
       "D2 E5 02 0C 00 00 D2 04 00 00 00 00 00 00 0A 00 03 00 00 00 BF D1 EF 45 61 22",
       Envelope("1234", "0", "3", "<Port>8801</Port>\n", kWritten, "MyPort"), PackTextAs<VornMsgMyPort>,
       ReadDatagramAs<VornMsgMyPort>},
      sameText("hi", "D2 E5 02 0D 00 00 D2 04 00 00 00 00 00 00 00 00", "<UID>1234</UID>\n<Cmd>HI</Cmd>\n",
               PackTextAs<VornMsgHi>, ReadDatagramAs<VornMsgHi>),
      sameText("req_socket_addr", "D2 E5 02 11 00 00 D2 04 00 00 00 00 00 00 00 00",
               "<UID>1234</UID>\n<Cmd>ReqSocketAddr</Cmd>\n", PackTextAs<VornMsgReqSocketAddr>,
               ReadDatagramAs<VornMsgReqSocketAddr>),
      sameText("hi_load", "D2 E5 02 12 00 00 D2 04 00 00 00 00 00 00 00 00", "<UID>1234</UID>\n<Cmd>HI_LOAD</Cmd>\n",
               PackTextAs<VornMsgHiLoad>, ReadDatagramAs<VornMsgHiLoad>),
      {"pushdown", pushdown,
       "D2 E5 02 10 00 00 01 00 00 00 D2 04 00 00 44 00 09 00 00 00 04 00 00 00 30 31 32 33 34 35 36 37 38 39 61 62 "
       "63 64 65 66 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 23 61 2E 74 78 74 23 68 74 74 70 3A 2F 2F 68 2F "
       "61 26 68 74 74 70 3A 2F 2F 68 2F 62",
       pushdown, PackTextAs<VornMsgPushdown>, ReadDatagramAs<VornMsgPushdown>},
      sameText("ack_card_accepted", "D2 E5 02 30 00 00 00 00 00 00 00 00 00 00 01 00 01", "<CardOK/>\n",
               PackTextAs<VornMsgAckCard>, ReadDatagramAs<VornMsgAckCard>),
      sameText("ack_card_expired", "D2 E5 02 30 00 00 00 00 00 00 00 00 00 00 01 00 03", "<Err>CardExpered</Err>\n",
               PackTextAs<VornMsgAckCard>, ReadDatagramAs<VornMsgAckCard>),
      sameText("ack_card_refused", "D2 E5 02 30 00 00 00 00 00 00 00 00 00 00 01 00 02", "<Err>CardErr</Err>\n",
               PackTextAs<VornMsgAckCard>, ReadDatagramAs<VornMsgAckCard>),
      sameText("info_list",
               "D2 E5 02 31 00 00 00 00 00 00 00 00 00 00 69 00 DC 05 00 00 84 03 00 00 02 D2 04 00 00 61 6C 69 63 65 "
               "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 14 01 A8 C0 61 22 02 00 03 00 00 "
               "00 00 00 01 00 E1 10 00 00 62 6F 62 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
               "00 00 00 01 00 00 0A 62 22 FF 01 05 00 00 00 00 00 40 00",
               infoList, PackTextAs<VornMsgAckReqSites>, ReadDatagramAs<VornMsgAckReqSites>),
      sameText("state_list",
               "D2 E5 00 32 00 00 00 00 00 00 00 00 00 00 11 00 02 D2 04 00 00 40 00 00 00 E1 10 00 00 FF 00 00 00",
               stateList, PackTextAs<VornMsgStateList>, ReadDatagramAs<VornMsgStateList>),
      sameText("change_ip", "D2 E5 02 33 00 00 00 00 00 00 00 00 00 00 04 00 14 01 A8 C0",
               "<ChangeIP/>\n<IP>3232235796</IP>\n", PackTextAs<VornMsgChangeIP>, ReadDatagramAs<VornMsgChangeIP>),
      sameText("hi_answer", "D2 E5 02 34 00 00 00 00 00 00 00 00 00 00 00 00", "<HI/>\n", PackTextAs<VornMsgAckDectect>,
               ReadDatagramAs<VornMsgAckDectect>),
      sameText("ack_req_socket_addr", "D2 E5 02 35 00 00 00 00 00 00 00 00 00 00 06 00 14 01 A8 C0 61 22",
               "<Ack_ReqSocketAddr/>\n<IP>3232235796</IP>\n<Port>8801</Port>\n", PackTextAs<VornMsgAckReqSocketAddr>,
               ReadDatagramAs<VornMsgAckReqSocketAddr>),
      sameText("load", "D2 E5 02 36 00 00 00 00 00 00 00 00 00 00 01 00 07", "<HI_LOAD/>\n<Load>7</Load>\n",
               PackTextAs<VornMsgLoad>, ReadDatagramAs<VornMsgLoad>),
  };
}

}  // namespace

const std::vector<GoldenDatagram>& GoldenDatagrams() {
  // Built on the first call and kept until exit, so references to its entries stay valid across
  // tests.
  static const std::vector<GoldenDatagram> table = MakeTable();
  return table;
}

// gtest finds this overload by the argument's type and prints the name instead of dumping the
// object's bytes.
void PrintTo(const GoldenDatagram& golden, std::ostream* os) { *os << golden.name; }

void ExpectReadsOnlyVersionsZeroToTwo(const GoldenDatagram& golden) {
  // 0x7F and 0x80 lie on either side of the signed byte's limit. 0x80 and 0xFF are negative when
  // signed, so a reader that checked only for at most 2 would accept them and fail here.
  for (int version : {0, 1, 2, 3, 0x7F, 0x80, 0xFF}) {
    std::vector<uint8_t> bytes = Hex(golden.bytesHex);
    // Offset 2 is the version byte; whatever the entry holds there, such as the 00 of state_list,
    // is replaced, so each kind meets the same versions.
    bytes[2] = static_cast<uint8_t>(version);
    EXPECT_EQ(golden.read(bytes.data(), bytes.size()).has_value(), version <= 2) << "version " << version;
  }
}
