// The user lists and user search: the five site lists with the SID placement variants, REQUSERINFO
// with its id filtering, its batches and both record forms, and FINDUSER queued or refused.

#include "service/command/user_commands.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/service/user_command_fakes.h"

namespace {

using commandtest::Answers;
using Calls = std::vector<std::string>;

// SetUp registers the handlers in a table that is new for each test and wires them to the two
// recording fakes. A test sends command text through the table, compares the answers, and then
// reads the fakes' Calls() to see what was asked. The table is declared last, so it is destroyed
// before the fakes.
class UserCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUserCommands(table, network, account); }
  // Gives the answers one command produced. The result is empty when the command was only queued,
  // as with an accepted FINDUSER.
  std::vector<std::string> Run(const std::string& command) { return Answers(table, command); }

  commandtest::RecordingNetwork network;
  commandtest::RecordingAccount account;
  CommandTable table;
};

TEST_F(UserCommandsTest, SiteListsAnswerTheListBetweenTheSidSentAndCmd) {
  const std::string list =
      "<OnlineNum>2</OnlineNum>\n<OnlineClientNum>2</OnlineClientNum>\n"
      "<InfoList><10002><Name>bob</Name>\n</10002>\n</InfoList>\n";
  // The command word and the kind the network is asked for are separate strings and do not follow
  // one rule: FINDUSERS asks for "FindUser", without the S.
  struct Case {
    const char* word;
    const char* kind;
  };
  for (const Case& c :
       {Case{"FINDUSERS", "FindUser"}, Case{"FINDPUBLICIPUSER", "PublicIpUser"}, Case{"FINDMANAGERSITE", "ManagerSite"},
        Case{"FINDGOODSITE", "GoodSite"}, Case{"FINDNEIGHBOR", "Neighbor"}}) {
    SCOPED_TRACE(c.word);
    // Drops the previous word's calls, so that the count of three below belongs to this word
    // alone.
    network.Clear();
    network.sites[c.kind] = list;
    const std::string cmd = std::string("<Cmd>") + c.word + "</Cmd>\n";
    // The SID comes first and Cmd last here, the reverse of REQUSERINFO, which opens with Cmd.
    EXPECT_EQ(Run(cmd + "<SID>12</SID>\n"), std::vector<std::string>{"<SID>12</SID>\n" + list + cmd});
    EXPECT_EQ(Run(cmd), std::vector<std::string>{list + cmd}) << "without SID the answer starts with the list";
    // An empty SID is not the same as an absent one: it is echoed as an empty element.
    EXPECT_EQ(Run(cmd + "<SID/>\n"), std::vector<std::string>{"<SID/>\n" + list + cmd});
    // Three runs give three requests, so no list is kept from one command to the next.
    EXPECT_EQ(network.Calls(), Calls(3, std::string("sites ") + c.kind));
  }
  // No user information: the node's "Err" takes the list's place.
  network.sites["Neighbor"] = "<Err>" + GBK("没有任何用户信息返回") + "</Err>\n";
  EXPECT_EQ(Run("<Cmd>FINDNEIGHBOR</Cmd>\n<SID>4</SID>\n"),
            std::vector<std::string>{"<SID>4</SID>\n<Err>" + GBK("没有任何用户信息返回") +
                                     "</Err>\n<Cmd>FINDNEIGHBOR</Cmd>\n"});
}

TEST_F(UserCommandsTest, UserInfoAsksOnlyForUsableIdsAndAnswersBothRecordForms) {
  KnownUser gateway;
  gateway.name = "bob";
  gateway.ip = 3232235777u;  // 192.168.1.1
  // The port is set although the first answer must not show it: a user in a gateway gets the
  // inGateway element in place of Port.
  gateway.port = 30701;
  gateway.inGateway = true;
  gateway.state = 0x40;
  gateway.level = 3;
  // 10002 is put into serverKnows and 10003 into table, so the two answers cover a record from
  // each place.
  network.serverKnows[10002] = gateway;
  // The copy keeps the address and port 30701. With inGateway off, that port now appears in the
  // answer.
  KnownUser open = gateway;
  open.name = "cat";
  open.inGateway = false;
  open.state = 0x41;
  open.level = 5;
  network.table[10003] = open;

  // Zero, a text that is no number and one valid id: only that one is asked for and answered.
  EXPECT_EQ(
      Run("<Cmd>REQUSERINFO</Cmd>\n<SID>8</SID>\n<UIDS><UID>0</UID>\n<UID>abc</UID>\n<UID>10002</UID>\n</UIDS>\n"),
      std::vector<std::string>{"<Cmd>REQUSERINFO</Cmd>\n<SID>8</SID>\n<InfoList><10002><Name>bob</Name>\n"
                               "<IP>3232235777</IP>\n<inGateway/>\n<State>64</State>\n<Level>3</Level>\n"
                               "</10002>\n</InfoList>\n"});
  EXPECT_EQ(network.Calls(), Calls{"userinfo 10002"});

  // Repeats stay in the answer; a user without a record gets the empty element.
  network.Clear();
  // A missing SID is answered as an empty element here, whereas the site lists leave it out.
  EXPECT_EQ(Run("<Cmd>REQUSERINFO</Cmd>\n<UIDS><UID>10003</UID>\n<UID>77</UID>\n<UID>10003</UID>\n</UIDS>\n"),
            std::vector<std::string>{"<Cmd>REQUSERINFO</Cmd>\n<SID/>\n<InfoList>"
                                     "<10003><Name>cat</Name>\n<IP>3232235777</IP>\n<Port>30701</Port>\n"
                                     "<State>65</State>\n<Level>5</Level>\n</10003>\n<77/>\n"
                                     "<10003><Name>cat</Name>\n<IP>3232235777</IP>\n<Port>30701</Port>\n"
                                     "<State>65</State>\n<Level>5</Level>\n</10003>\n</InfoList>\n"});
  // The request names each id once, in order of first appearance, and includes 10003 although its
  // record is already in table.
  EXPECT_EQ(network.Calls(), Calls{"userinfo 10003,77"});
}

TEST_F(UserCommandsTest, UserInfoWithoutUsableIdsAnswersErrWithoutAskingTheServer) {
  const std::string refusal = "<Cmd>REQUSERINFO</Cmd>\n<SID>5</SID>\n<Err>" + GBK("没有UID") + "</Err>\n";
  // An empty list, no list at all, and a list with only unusable ids must all end in the same
  // refusal.
  for (const char* uids : {"<UIDS/>\n", "", "<UIDS><UID>0</UID>\n<UID>x1</UID>\n<UID/>\n</UIDS>\n"}) {
    EXPECT_EQ(Run(std::string("<Cmd>REQUSERINFO</Cmd>\n<SID>5</SID>\n") + uids), std::vector<std::string>{refusal})
        << uids;
  }
  EXPECT_EQ(Run("<Cmd>REQUSERINFO</Cmd>\n"),
            std::vector<std::string>{"<Cmd>REQUSERINFO</Cmd>\n<SID/>\n<Err>" + GBK("没有UID") + "</Err>\n"});
  EXPECT_TRUE(network.Calls().empty());
}

TEST_F(UserCommandsTest, UserInfoForManyUsersAsksInBatchesThatOneRequestCarries) {
  std::string uids;
  // None of these users has a record, so each one should come back as an empty element.
  for (uint32_t uid = 1; uid <= 75; ++uid) uids += "<UID>" + std::to_string(uid) + "</UID>\n";
  uids += "<UID>5</UID>\n";  // a repeat is asked for once
  const std::vector<std::string> answers = Run("<Cmd>REQUSERINFO</Cmd>\n<SID>1</SID>\n<UIDS>" + uids + "</UIDS>\n");
  // 75 distinct ids in three requests fit a batch limit from 25 to 37 when batches are filled in
  // turn. A kUserInfoBatch outside that range needs a new count here.
  ASSERT_EQ(network.userInfoRequests.size(), 3u);
  std::vector<uint32_t> asked;
  for (const std::vector<uint32_t>& batch : network.userInfoRequests) {
    EXPECT_LE(batch.size(), kUserInfoBatch);
    // Joining the batches in order lets one comparison show that no id is lost, repeated or moved
    // at a batch border.
    asked.insert(asked.end(), batch.begin(), batch.end());
  }
  std::vector<uint32_t> expected;
  for (uint32_t uid = 1; uid <= 75; ++uid) expected.push_back(uid);
  EXPECT_EQ(asked, expected);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].find("<1/>\n<2/>\n"), std::string::npos);
  // The repeated 5 still closes the answer after 75, and the three requests are merged into one
  // answer.
  EXPECT_NE(answers[0].find("<75/>\n<5/>\n</InfoList>\n"), std::string::npos) << answers[0];
}

TEST_F(UserCommandsTest, FindUserIsQueuedWhenAnyFieldIsSetAndRefusedOtherwise) {
  // As the bridge writes it: "UID" empty for user id 0.
  EXPECT_TRUE(
      Run("<Cmd>FINDUSER</Cmd>\n<SID>3</SID>\n<UID/>\n<EmailAddr>bob@example.org</EmailAddr>\n<Name/>\n").empty());
  EXPECT_TRUE(Run("<Cmd>FINDUSER</Cmd>\n<SID>4</SID>\n<UID>10002</UID>\n<EmailAddr/>\n<Name/>\n").empty());
  EXPECT_TRUE(
      Run("<Cmd>FINDUSER</Cmd>\n<SID>5</SID>\n<UID/>\n<EmailAddr/>\n<Name>" + GBK("小明") + "</Name>\n").empty());
  // The recorded fields are SID, name, UID and address, while the command text has UID, address
  // and name. A mix-up of the arguments would show here. The outer parentheses keep the macro from
  // splitting the list at its commas.
  EXPECT_EQ(account.Calls(),
            (Calls{"finduser 3|||bob@example.org", "finduser 4||10002|", "finduser 5|" + GBK("小明") + "||"}));

  account.Clear();
  const std::string empty = GBK("用户名、UID 和Email 都为空");
  EXPECT_EQ(Run("<Cmd>FINDUSER</Cmd>\n<SID>6</SID>\n<UID/>\n<EmailAddr/>\n<Name/>\n"),
            std::vector<std::string>{"<Cmd>FINDUSER</Cmd>\n<SID>6</SID>\n<Err>" + empty + "</Err>\n"});
  // Absent fields count as empty ones, so the bare command is refused in the same way.
  EXPECT_EQ(Run("<Cmd>FINDUSER</Cmd>\n"),
            std::vector<std::string>{"<Cmd>FINDUSER</Cmd>\n<SID/>\n<Err>" + empty + "</Err>\n"});
  EXPECT_TRUE(account.Calls().empty());
}

}  // namespace
