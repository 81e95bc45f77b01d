// The parsers of the service's answers: each kind's main path, the list walks and their stops,
// the defaults of missing elements, and input that is cut, malformed or huge.

#include "ui/core/reply_parsers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

// The bridge's records, for the check that the program reads the very same ones.
#include "bridge/reply_records.h"

namespace {

// Wraps a value in its tag without escaping anything, so calls can be nested to build a tree and a
// value may itself contain brackets.
std::string E(const std::string& tag, const std::string& value) { return "<" + tag + ">" + value + "</" + tag + ">"; }

TEST(ReplyParsers, SelfStatusReadsEveryFieldAndTheAddressNumber) {
  const SelfStatusInfo info = ParseSelfStatus(
      E("Cmd", "SELFSTATUS") + E("ONLINESTATE", "128") + E("NICKNAME", GBK("小明")) + E("UID", "4000000000") +
      E("IP", "3232235777") + E("SERVERPORT", "30701") + E("LEVEL", "-2") + E("ACCOUNT", "77") + E("LOGINWAY", "ID") +
      E("SearchCGI", "http://s/?") + E("Md5SearchCGI", "http://m/?"));
  EXPECT_EQ(info.onlineState, 128);
  EXPECT_EQ(info.nickname, GBK("小明"));
  // 4000000000 lies above 2147483647, the largest signed 32-bit number, so the id has to be read
  // as unsigned.
  EXPECT_EQ(info.uid, UserId{4000000000});
  // The number holds the address with the first part in the highest byte: 192*16777216 + 168*65536
  // + 1*256 + 1 = 3232235777.
  EXPECT_EQ(info.ip, "192.168.1.1");
  EXPECT_EQ(info.serverPort, 30701u);
  EXPECT_EQ(info.level, -2);
  EXPECT_EQ(info.account, 77u);
  EXPECT_EQ(info.loginWay, "ID");
  EXPECT_EQ(info.searchCgi, "http://s/?");
  EXPECT_EQ(info.md5SearchCgi, "http://m/?");
  // The reply above has no ADMIN element, and a missing one means no administrator.
  EXPECT_FALSE(info.administrator);
  EXPECT_TRUE(ParseSelfStatus(E("ONLINESTATE", "128") + E("ADMIN", "1")).administrator);

  // An empty reply still gives a complete record: numbers are 0, texts are empty, and the address
  // is the text for the number 0.
  const SelfStatusInfo empty = ParseSelfStatus("");
  EXPECT_EQ(empty.onlineState, 0);
  EXPECT_EQ(empty.nickname, "");
  EXPECT_EQ(empty.ip, "0.0.0.0");
}

TEST(ReplyParsers, AddressNumbers) {
  struct Case {
    std::string number;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"3232235777", "192.168.1.1"},
      {"16777343", "1.0.0.127"},
      {"4294967295", "255.255.255.255"},
      {"0", "0.0.0.0"},
      {"", "0.0.0.0"},
      {"abc", "0.0.0.0"},
      {"-1", "255.255.255.255"},
      {"99999999999", "0.0.0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressNumberText(c.number), c.text) << c.number;
}

TEST(ReplyParsers, DirListStopsAtTheFirstChildThatIsNotAnEntry) {
  const std::string entry = E("RI", E("RU", "9") + E("RN", "a.mp3") + E("RP", "/music/") + E("RE", "mp3") +
                                        E("RT", "128") + E("SL", "4096") + E("M", "0123abcd") + E("T", "2009-3-26"));
  // The walk ends at "<X/>", so the third entry behind it is not read and two items remain.
  const std::vector<DirListItem> items = ParseDirList(E("DirList", entry + entry + "<X/>" + entry));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].ownerUid, UserId{9});
  EXPECT_EQ(items[0].fileName, "a.mp3");
  EXPECT_EQ(items[0].path, "/music/");
  EXPECT_EQ(items[0].extension, "mp3");
  EXPECT_EQ(items[0].typeCode, 128);
  EXPECT_EQ(items[0].size, 4096u);
  EXPECT_EQ(items[0].md5, "0123abcd");
  EXPECT_EQ(items[0].time, "2009-3-26");
  // A foreign child in first place ends the walk before anything is read, and a reply without the
  // list element gives an empty list too.
  EXPECT_TRUE(ParseDirList(E("DirList", "<Other/>" + entry + entry)).empty());
  EXPECT_TRUE(ParseDirList(E("Cmd", "MSG")).empty());
}

// A task's fields are read in one walk through its children: names that look like tags (a file
// name may hold "<" and ">"), fields in any order and fields it does not know leave the others whole.
TEST(ReplyParsers, DownloadStateFieldsSurviveTagLikeNamesAndAnyOrder) {
  // The path contains a complete "<STATE>9</STATE>" and comes before the real STATE in the task. A
  // plain search for the first STATE tag would return 9 instead of 2.
  const std::string path = "/home/u/a<b>c</d><STATE>9</STATE>.txt";
  // An unknown field comes first and MD5 comes before the path, so neither position nor
  // completeness of the fields can be relied on.
  const std::string task = E("NEWFIELD", "x") + E("MD5", "m") + E("LOCALPATH", path) + E("STATE", "2") +
                           E("HOSTUIDLIST", E("HOSTUID", "7")) + E("TOTALSIZE", "100");
  const std::vector<DownloadStateItem> items =
      ParseDownloadStates(E("DSTATES", E("T", task) + E("T", E("STATE", "1"))));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].localPath, path);
  EXPECT_EQ(items[0].state, 2);
  EXPECT_EQ(items[0].md5, "m");
  EXPECT_EQ(items[0].totalSize, 100u);
  EXPECT_EQ(items[0].hostUids, std::vector<UserId>{UserId{7}});
  // The second task has a STATE only; its empty path shows that nothing carries over from the task
  // before it.
  EXPECT_EQ(items[1].state, 1);
  EXPECT_TRUE(items[1].localPath.empty());
}

TEST(ReplyParsers, DownloadStatesKeepLongTextsAndStopHostIdsAtAForeignChild) {
  // A local path far beyond 255 bytes, with double-byte characters, stays whole.
  std::string longPath = "/home/user/downloads/";
  while (longPath.size() < 4000) longPath += GBK("电影") + "\\";
  // The path built above grows by 5 bytes a round, two double-byte characters and a backslash,
  // from 21 bytes to 4001. The seed name and the MD5 text also exceed 255 bytes.
  const std::string longSeed(600, 's');
  // The numbers sit at the edges of their types: QUEUENUM is negative, and TOTALSIZE is the
  // largest unsigned 32-bit value, which would turn negative if read as signed.
  const std::string task =
      E("STATE", "3") + E("QUEUENUM", "-1") + E("QUEUELEN", "5") + E("QUEUEREMAINTIME", "60") +
      E("DOWNLOADLEFTTIME", "61") + E("DOWNLOADELAPSEDTIME", "62") + E("DOWNLOADEDSIZE", "1000") +
      E("TOTALSIZE", "4294967295") + E("DOWNLOADSPEED", "512") + E("LOCALPATH", longPath) +
      E("MD5", std::string(300, 'f')) + E("SEEDNAME", longSeed) +
      E("HOSTUIDLIST", E("HOSTUID", "11") + E("HOSTUID", "12") + E("OTHER", "13") + E("HOSTUID", "14")) +
      E("NUMOFHOSTDOWNLOADING", "2") + E("NUMOFHOSTQUEUEING", "1") + E("NUMOFHOSTERROR", "4") +
      E("NUMOFNOTVORNSITE", "3");
  // Every child of the list is a task, whatever its tag.
  const std::vector<DownloadStateItem> items = ParseDownloadStates(E("DSTATES", E("T", task) + E("Other", "")));
  ASSERT_EQ(items.size(), 2u);
  const DownloadStateItem& item = items[0];
  EXPECT_EQ(item.state, 3);
  EXPECT_EQ(item.queueNum, -1);
  EXPECT_EQ(item.queueLen, 5);
  EXPECT_EQ(item.queueRemainTime, 60u);
  EXPECT_EQ(item.downloadLeftTime, 61u);
  EXPECT_EQ(item.downloadElapsedTime, 62u);
  EXPECT_EQ(item.downloadedSize, 1000u);
  EXPECT_EQ(item.totalSize, 4294967295u);
  EXPECT_EQ(item.downloadSpeed, 512u);
  EXPECT_EQ(item.localPath, longPath);
  EXPECT_EQ(item.md5, std::string(300, 'f'));
  EXPECT_EQ(item.seedName, longSeed);
  // Inside HOSTUIDLIST the walk stops at the first child that is not a HOSTUID, so 13 and also the
  // proper id 14 behind it are left out. The task list itself has no such stop.
  EXPECT_EQ(item.hostUids, (std::vector<UserId>{UserId{11}, UserId{12}}));
  EXPECT_EQ(item.hostsDownloading, 2u);
  EXPECT_EQ(item.hostsQueueing, 1u);
  EXPECT_EQ(item.hostsInError, 4u);
  EXPECT_EQ(item.notVornSites, 3);
  // The "Other" child counts as a task but holds no fields, so it keeps the empty defaults.
  EXPECT_EQ(items[1].localPath, "");
  EXPECT_TRUE(items[1].hostUids.empty());
}

// UPSIZE counts KiB, and the parser turns it into a text with a unit.
TEST(ReplyParsers, UploadItemsShowTheUploadedKibAsASizeText) {
  struct Case {
    std::string upsize;
    std::string shown;
  };
  // One KiB is shown as "1024B" while 3 gives "3K", so a value of exactly 1024 stays in the
  // smaller unit here. 1536 KiB is 1.5 MiB and gets three decimals; whole values get none. 5242880
  // KiB is 5368709120 bytes, more than 32 bits can hold.
  const std::vector<Case> cases = {
      {"3", "3K"}, {"1", "1024B"},     {"0", "0B"},
      {"", "0B"},  {"1536", "1.500M"}, {"5242880", "5G"},  // 5 GiB: not wrapped around 32 bits
  };
  for (const Case& c : cases) {
    const std::vector<UploadItem> items = ParseUploadItems(
        E("ITEMS", E("I", E("UID", "5") + E("IP", "10.0.0.1") + E("FILENAME", "f.avi") + E("BEGINTIME", "b") +
                              E("CONNECTTIME", "c") + E("SPEED", "1.5K/S") + E("UPSIZE", c.upsize))));
    // An assertion and not an expectation, because the lines below index the first item.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].uploaded, c.shown) << c.upsize;
    EXPECT_EQ(items[0].uid, UserId{5});
    EXPECT_EQ(items[0].ip, "10.0.0.1");
    EXPECT_EQ(items[0].fileName, "f.avi");
    EXPECT_EQ(items[0].beginTime, "b");
    EXPECT_EQ(items[0].connectTime, "c");
    EXPECT_EQ(items[0].speed, "1.5K/S");
  }
}

// "InfoList" keeps a default for every element that is missing or empty; "USERS" reads every
// element as it stands.
TEST(ReplyParsers, UserListsAndTheirDefaults) {
  // The tag name of each child is the user's id. The three users cover an element without
  // children, one with all fields, and one whose fields are present but empty.
  const std::vector<UserInfoItem> info =
      ParseUserInfoList(E("InfoList", "<12345/>" +
                                          E("678", E("Name", "ann") + E("IP", "16777343") + E("Port", "3000") +
                                                       "<inGateway/>" + E("Level", "7") + E("State", "192")) +
                                          E("9", E("Name", "bo") + E("IP", "") + E("Port", "") + E("Level", ""))));
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[0].uid, UserId{12345});
  EXPECT_EQ(info[0].name, "");
  EXPECT_EQ(info[0].ip, GBK("未知"));
  EXPECT_EQ(info[0].port, 10000);
  EXPECT_EQ(info[0].level, 99);
  EXPECT_EQ(info[0].state, 160u);
  EXPECT_FALSE(info[0].inGateway);
  EXPECT_EQ(info[1].uid, UserId{678});
  EXPECT_EQ(info[1].name, "ann");
  EXPECT_EQ(info[1].ip, "1.0.0.127");
  EXPECT_EQ(info[1].port, 3000);
  // The flag is set by the mere presence of the "inGateway" element, which has no value here.
  EXPECT_TRUE(info[1].inGateway);
  EXPECT_EQ(info[1].level, 7);
  EXPECT_EQ(info[1].state, 192u);
  EXPECT_EQ(info[2].name, "bo");
  EXPECT_EQ(info[2].ip, GBK("未知"));
  EXPECT_EQ(info[2].port, 10000);
  EXPECT_EQ(info[2].level, 99);

  const std::string item = E("Item", E("UID", "42") + E("Name", "cy") + E("IP", "3232235777") + E("Port", "81") +
                                         E("Level", "3") + E("State", "160"));
  // Children other than "Item" are skipped here and the walk goes on, unlike in DirList: Count and
  // Other stand between the items, yet all three are read.
  const std::vector<UserInfoItem> users =
      ParseUserList(E("USERS", item + E("Count", "2") + "<Other/>" + E("Item", E("UID", "43")) + item));
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].uid, UserId{42});
  EXPECT_EQ(users[0].name, "cy");
  EXPECT_EQ(users[0].ip, "192.168.1.1");
  EXPECT_EQ(users[0].port, 81);
  EXPECT_FALSE(users[0].inGateway);
  EXPECT_EQ(users[0].level, 3);
  EXPECT_EQ(users[1].uid, UserId{43});
  EXPECT_EQ(users[1].ip, "0.0.0.0");  // read as it stands: no default survives
  EXPECT_EQ(users[1].port, 0);
  EXPECT_EQ(users[1].level, 0);
  // A missing State is 0 in this list, where the InfoList parser would have put 160.
  EXPECT_EQ(users[1].state, 0u);
  EXPECT_EQ(users[2].uid, UserId{42});
}

TEST(ReplyParsers, RelayedMessagesAndNotices) {
  // The sender's UID stands outside the MSG element, while the describing fields lie two levels
  // down in its Cnt, so the parser has to gather the record from both places.
  const std::string relay =
      E("Cmd", "MSG") + E("UID", "77") +
      E("MSG", E("MsgTp", "Chat") + E("Cnt", E("Statement", "hi there") + E("Name", "dee") + E("FaceImage", "12")) +
                   E("Tm", "12:00"));
  const DescribeInfo describe = ParseDescribe(relay);
  EXPECT_EQ(describe.uid, UserId{77});
  EXPECT_EQ(describe.statement, "hi there");
  EXPECT_EQ(describe.name, "dee");
  EXPECT_EQ(describe.faceImage, 12);

  // The envelope is the same, but Cnt holds plain text instead of child elements and is returned
  // whole, double-byte characters included.
  const ChatMessageItem chat = ParseChatMessage(E("Cmd", "MSG") + E("UID", "78") +
                                                E("MSG", E("MsgTp", "1") + E("Cnt", GBK("你好")) + E("Tm", "t")));
  EXPECT_EQ(chat.uid, UserId{78});
  EXPECT_EQ(chat.msgType, "1");
  EXPECT_EQ(chat.content, GBK("你好"));
  EXPECT_EQ(chat.time, "t");

  // These fields stand at the top level of the reply, without a MSG around them; "why" ends up in
  // the reason.
  const PunishInfo punish = ParsePunish(E("AdminUID", "5") + E("days", "3") + E("type", "2") + E("why", GBK("违规")));
  EXPECT_EQ(punish.adminUid, UserId{5});
  EXPECT_EQ(punish.days, 3);
  EXPECT_EQ(punish.type, 2);
  EXPECT_EQ(punish.reason, GBK("违规"));

  const TaskOverInfo over =
      ParseTaskOver(E("Cmd", "TASKOVER") + E("LOCALPATH", "/d/a.iso") + E("STATE", "-4") + E("REASON", "disk"));
  EXPECT_EQ(over.localPath, "/d/a.iso");
  // The state of a finished task can be negative, so it has to be read as a signed number.
  EXPECT_EQ(over.state, -4);
  EXPECT_EQ(over.reason, "disk");
}

TEST(ReplyParsers, AckFriendGivesOneRecordPerFriendWithFaceImageFiveByDefault) {
  // The UID at the top is the user who answers; each child of Cnt is one friend, with the friend's
  // id as its tag name.
  const std::vector<FriendInfo> friends = ParseAckFriend(
      E("UID", "300") + E("MSG", E("Cnt", E("301", E("IP", "3232235777") + E("Level", "4") + E("Port", "30701") +
                                                       E("FaceImage", "8") + E("Statement", "s") + E("Name", "n")) +
                                              E("302", E("FaceImage", "")) + E("303", E("Name", "x")))));
  ASSERT_EQ(friends.size(), 3u);
  EXPECT_EQ(friends[0].answeringUid, UserId{300});
  EXPECT_EQ(friends[0].uid, UserId{301});
  EXPECT_EQ(friends[0].ip, "192.168.1.1");
  EXPECT_EQ(friends[0].level, 4);
  EXPECT_EQ(friends[0].port, 30701);
  EXPECT_EQ(friends[0].faceImage, 8);
  EXPECT_EQ(friends[0].statement, "s");
  EXPECT_EQ(friends[0].name, "n");
  EXPECT_EQ(friends[1].uid, UserId{302});
  EXPECT_EQ(friends[1].faceImage, 5);  // empty
  EXPECT_EQ(friends[2].faceImage, 5);  // missing
  // The answering user's id is copied into every record, so a friend's record can be used without
  // the reply it came from.
  EXPECT_EQ(friends[2].answeringUid, UserId{300});
  // A reply that names a user but has no MSG gives no records.
  EXPECT_TRUE(ParseAckFriend(E("UID", "1")).empty());
}

// lParam of "Register" and "Login" points to the record the bridge built; the program reads it in
// place, as the one record both are built from.
TEST(ReplyParsers, RegisterAndLoginRecordsAreTheBridges) {
  // Checked while compiling: decltype does not run the parsers, it only asks for their return
  // types. A second record with the same fields but another type would stop the build.
  static_assert(std::is_same_v<decltype(ParseRegisterReply(std::string())), RegisterReply>);
  static_assert(std::is_same_v<decltype(ParseLoginReply(std::string())), LoginReply>);
  const LoginReply login{GBK("密码错误"), 600, 1234567890};
  // Reads the start of the record as a string, which works only as long as the error text is its
  // first member. Putting another field before it would break whoever reads the pointer this way.
  EXPECT_EQ(*reinterpret_cast<const std::string*>(&login), GBK("密码错误")) << "the error text comes first";
}

// Cut, malformed and huge answers: every parser reads them without overreading (the sanitizers
// watch) and without running away; lists hold what could be read.
TEST(ReplyParsers, MalformedAndHugeInputIsReadSafely) {
  std::string manyTasks;
  // All 5000 tasks are well formed; this case is about amount and expects each of them back.
  for (int i = 0; i < 5000; ++i) manyTasks += E("T", E("STATE", "1") + E("HOSTUIDLIST", E("HOSTUID", "1")));
  std::string deep;
  // The list tag is opened 5000 times and closed nowhere, which would cost a walk that calls
  // itself for each level a deep stack.
  for (int i = 0; i < 5000; ++i) deep += "<DSTATES>";
  const std::string bigValue(1 << 20, 'x');
  struct Case {
    const char* name;
    std::string text;
    size_t tasks;  // what ParseDownloadStates finds
  };
  // A list without its closing tag yields no tasks, even if a child had begun. The zero-byte text
  // needs its length spelled out, since a string made from a bare pointer would end at the first
  // zero; 29 is the 28 characters plus the literal's own terminator. In the double-byte case the
  // byte 0x81, a possible GBK lead byte, stands right before a bracket.
  const std::vector<Case> cases = {
      {"empty", "", 0},
      {"one byte", "<", 0},
      {"open list only", "<DSTATES>", 0},
      {"cut child", "<DSTATES><T><STATE>1</ST", 0},
      {"close before open", "</DSTATES><DSTATES><T>1</T>", 0},
      {"reversed brackets", "<DSTATES>><<T>1</T></DSTATES>", 0},
      {"unclosed child tag", "<DSTATES><T</DSTATES>", 0},
      {"nested opens", deep, 0},
      {"zero bytes", std::string("<DSTATES><T>\0\0</T></DSTATES>", 29), 1},
      {"double-byte trail bytes", "<DSTATES><T>" + GBK("表") + "\x81<\x81></T></DSTATES>", 1},
      {"huge value", E("DSTATES", E("T", E("LOCALPATH", bigValue))), 1},
      {"many tasks", E("DSTATES", manyTasks), 5000},
  };
  // Their results are dropped, because only returning normally is asked of them; the task parser
  // alone has its count compared.
  const std::vector<std::function<void(const std::string&)>> others = {
      [](const std::string& t) { ParseSelfStatus(t); },  [](const std::string& t) { ParseDirList(t); },
      [](const std::string& t) { ParseUploadItems(t); }, [](const std::string& t) { ParseUserInfoList(t); },
      [](const std::string& t) { ParseUserList(t); },    [](const std::string& t) { ParseTaskOver(t); },
      [](const std::string& t) { ParseDescribe(t); },    [](const std::string& t) { ParseChatMessage(t); },
      [](const std::string& t) { ParsePunish(t); },      [](const std::string& t) { ParseAckFriend(t); },
  };
  for (const Case& c : cases) {
    // Names the case in the message of a failure anywhere in this round.
    SCOPED_TRACE(c.name);
    const std::vector<DownloadStateItem> tasks = ParseDownloadStates(c.text);
    EXPECT_EQ(tasks.size(), c.tasks);
    for (const auto& parse : others) parse(c.text);
  }
  // The count in the table would not notice a shortened value, so the text of one MiB is compared
  // here in full.
  EXPECT_EQ(ParseDownloadStates(E("DSTATES", E("T", E("LOCALPATH", bigValue))))[0].localPath, bigValue);
}

}  // namespace
