// The desktop program's messages for other users ("MSG") and its status poll: which messages reach
// the peer node, the "不在线" answer with and without "SID", the punishment handed to the heartbeat
// server and nothing else, and the SELFSTATUS answer byte for byte.

#include "service/command/peer_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/service/user_command_fakes.h"

namespace {

using commandtest::Answers;
using Calls = std::vector<std::string>;

// The envelope as the bridge writes it.
std::string Envelope(const std::string& sid, const std::string& type, const std::string& uid,
                     const std::string& message) {
  return "<Cmd>MSG</Cmd>\n<SID>" + sid + "</SID>\n<MSGTYPE>" + type + "</MSGTYPE>\n<UID>" + uid + "</UID>\n" +
         (message.empty() ? "<MSG/>\n" : "<MSG>" + message + "</MSG>\n");
}

KnownUser User(uint16_t port, uint32_t state) {
  KnownUser user;
  user.ip = 0x7F000001;
  user.port = port;
  user.state = state;
  return user;
}

class PeerCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterPeerCommands(table, network, network); }
  std::vector<std::string> Run(const std::string& command) { return Answers(table, command); }

  commandtest::RecordingNetwork network;
  CommandTable table;
};

TEST_F(PeerCommandsTest, AnUnknownPeerIsAnsweredNotOnlineWithTheSidWhenSent) {
  const std::string offline = GBK("不在线");
  EXPECT_EQ(Run(Envelope("0", "Chat", "10002", "hello")),
            std::vector<std::string>{"<Cmd>MSG</Cmd>\n<UID>10002</UID>\n<MSGTYPE>Chat</MSGTYPE>\n<Err>" + offline +
                                     "</Err>\n<SID>0</SID>\n"});
  EXPECT_EQ(Run(Envelope("17", "ToSvr", "10002", "<Fun>ReqDescribe</Fun>\n<SID>17</SID>\n")),
            std::vector<std::string>{"<Cmd>MSG</Cmd>\n<UID>10002</UID>\n<MSGTYPE>ToSvr</MSGTYPE>\n<Err>" + offline +
                                     "</Err>\n<SID>17</SID>\n"});
  EXPECT_EQ(Run("<Cmd>MSG</Cmd>\n<MSGTYPE>Chat</MSGTYPE>\n<UID>10002</UID>\n<MSG>hi</MSG>\n"),
            std::vector<std::string>{"<Cmd>MSG</Cmd>\n<UID>10002</UID>\n<MSGTYPE>Chat</MSGTYPE>\n<Err>" + offline +
                                     "</Err>\n"});
  // A record without a port that is not online cannot be reached either.
  network.table[10004] = User(0, 0x01);
  EXPECT_EQ(Run(Envelope("0", "Chat", "10004", "x")).size(), 1u);
  EXPECT_EQ(network.Calls(), (Calls{"ensure 10002", "ensure 10002", "ensure 10002", "ensure 10004"}))
      << "the node was asked for each peer and sent nothing";
}

TEST_F(PeerCommandsTest, AReachablePeerGetsTheMessageUnansweredAndTheServerWithoutALookUp) {
  network.table[10002] = User(30701, 0);          // an address with a port
  network.table[10003] = User(0, 0x40);           // behind a gateway, online
  network.serverKnows[10005] = User(4000, 0x40);  // learned from the heartbeat server
  const char* request = "<Fun>ReqDir</Fun>\n<Path>/</Path>\n<Recursive>0</Recursive>\n<SID>3</SID>\n";
  for (const std::string& envelope :
       {Envelope("0", "Chat", "10002", "hello"), Envelope("3", "ToSvr", "10003", request),
        Envelope("0", "Chat", "10005", ""), Envelope("0", "Multicast", "0", "<content>all</content>\n"),
        // A user id that is no number reads as 0: the heartbeat server.
        Envelope("0", "ContactList", "abc", "<Num>0</Num>\n")}) {
    EXPECT_TRUE(Run(envelope).empty()) << envelope;
  }
  EXPECT_EQ(network.Calls(), (Calls{"ensure 10002", "send 10002 Chat hello", "ensure 10003",
                                    std::string("send 10003 ToSvr ") + request, "ensure 10005", "send 10005 Chat ",
                                    "send 0 Multicast <content>all</content>\n", "send 0 ContactList <Num>0</Num>\n"}));
}

TEST_F(PeerCommandsTest, EnvelopesWithoutAUserOrBeyondTheLargestUserIdAreDropped) {
  EXPECT_TRUE(Run(Envelope("0", "Chat", "30000001", "hello")).empty());
  EXPECT_TRUE(Run(Envelope("0", "Chat", "4294967295", "hello")).empty());
  EXPECT_TRUE(Run("<Cmd>MSG</Cmd>\n<SID>0</SID>\n<MSGTYPE>Chat</MSGTYPE>\n<MSG>hello</MSG>\n").empty());
  EXPECT_TRUE(network.Calls().empty());
  // The largest user id is still looked up.
  EXPECT_EQ(Run(Envelope("0", "Chat", "30000000", "hello")).size(), 1u);
  EXPECT_EQ(network.Calls(), Calls{"ensure 30000000"});
}

TEST_F(PeerCommandsTest, APunishmentGoesToTheHeartbeatServerOnlyAndIsNotAnswered) {
  const std::string body = "<who>10003</who>\n<days>7</days>\n<type>2</type>\n<why>" + GBK("广告") + "</why>\n";
  EXPECT_TRUE(Run(Envelope("0", "Punish", "0", body)).empty());
  // The server decides: the request and the relayed envelope both go to user id 0, and nothing
  // here acts on the punishment itself.
  EXPECT_EQ(network.Calls(), (Calls{"punish 10003 7 2 " + GBK("广告"), "send 0 Punish " + body}));

  network.Clear();
  EXPECT_TRUE(Run(Envelope("0", "UnPunish", "0", "<who>10003</who>\n")).empty());
  EXPECT_EQ(network.Calls(), Calls{"send 0 UnPunish <who>10003</who>\n"}) << "only \"Punish\" is a punishment request";
}

TEST_F(PeerCommandsTest, SelfStatusCarriesTheNodeTextTheBadFileCountAndTheSidWhenSent) {
  network.selfInfo =
      "<ONLINESTATE>128</ONLINESTATE>\n<NICKNAME>ann</NICKNAME>\n<UID>10001</UID>\n<IP>2130706433</IP>\n"
      "<SERVERPORT>30701</SERVERPORT>\n<LEVEL>3</LEVEL>\n<ACCOUNT>100</ACCOUNT>\n"
      "<SearchCGI>http://127.0.0.1/s?</SearchCGI>\n<Md5SearchCGI>http://127.0.0.1/m?</Md5SearchCGI>\n";
  EXPECT_EQ(Run("<Cmd>GETSELFSTATUS</Cmd>\n"), std::vector<std::string>{"<Cmd>SELFSTATUS</Cmd>\n" + network.selfInfo});
  network.badFiles = "<BadFileNum>3</BadFileNum>\n";
  EXPECT_EQ(Run("<Cmd>GETSELFSTATUS</Cmd>\n<SID>9</SID>\n"),
            std::vector<std::string>{"<Cmd>SELFSTATUS</Cmd>\n" + network.selfInfo +
                                     "<BadFileNum>3</BadFileNum>\n<SID>9</SID>\n"});
  EXPECT_EQ(
      Run("<Cmd>GETSELFSTATUS</Cmd>\n<SID/>\n"),
      std::vector<std::string>{"<Cmd>SELFSTATUS</Cmd>\n" + network.selfInfo + "<BadFileNum>3</BadFileNum>\n<SID/>\n"});
}

}  // namespace
