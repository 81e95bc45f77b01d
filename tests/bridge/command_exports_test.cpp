// The exact text every command export of the built library sends: element order, argument swaps,
// empty and present-only elements, numbers, and the relayed messages in their envelope.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "common/command_words.h"
#include "tests/bridge/loaded_bridge.h"

namespace {

// Elements joined, each followed by a line feed.
std::string T(std::initializer_list<std::string> elements) {
  // Each element ends in a line feed, the last one too, so T({"a", "b"}) is "a\nb\n". Lists such
  // as URLS have their own inner line feeds, which the callers write into the element by hand.
  std::string text;
  for (const std::string& element : elements) text += element + "\n";
  return text;
}

// Builds the envelope around a peer message. The inner text goes in exactly as given, without
// escaping, so Relay("0", "Chat", "500", "hi <b>") holds "<MSG>hi <b></MSG>". An inner text built
// with T keeps its final line feed before the close tag.
std::string Relay(const std::string& sid, const std::string& kind, const std::string& uid, const std::string& msg) {
  return T({"<Cmd>MSG</Cmd>", "<SID>" + sid + "</SID>", "<MSGTYPE>" + kind + "</MSGTYPE>", "<UID>" + uid + "</UID>",
            msg.empty() ? "<MSG/>" : "<MSG>" + msg + "</MSG>"});
}

// Whole texts with their line feed, because they are compared by equality. The poll thread can
// slip them between two markers at any moment. As SentSinceMarker drops them, a Golden row can't
// expect one of these texts; PollExports counts them instead.
const std::set<std::string> kPolls = {"<Cmd>GETFTPSTATUS</Cmd>\n", "<Cmd>GETDOWNLOADSTATE</Cmd>\n",
                                      "<Cmd>GETQUEUESTATUS</Cmd>\n", "<Cmd>GETSELFSTATUS</Cmd>\n"};

// One row: a label for the failure trace, the export call, and the complete texts it must send, in
// order. An empty list of texts demands that the call sends nothing but what the poll thread adds.
struct Golden {
  std::string what;
  // The lambdas capture the test's local lists by reference, so those lists must outlive the Check
  // call, and a call that changes a list changes it for the rows after it.
  std::function<void()> call;
  std::vector<std::string> texts;
};

// Works by bracketing: a uniquely numbered LogClient command is sent after the calls under test,
// and whatever the server received between two such markers belongs to those calls. This relies on
// commands reaching the server in the order they were sent, and on StartAndMark having run first.
class CommandExportsTest : public bridgetest::LoadedBridgeTest {
 protected:
  // Calls each export, then a marker command, and compares what came between two markers with
  // the golden texts, leaving out the poll thread's four commands.
  void Check(const std::vector<Golden>& table) {
    for (size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE(table[i].what);
      // CALL throws when the library lacks the export. Catching it here records a failure for this
      // row and lets the remaining rows run.
      try {
        table[i].call();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      // Runs even after a failed call, as it also moves the window forward; each row then starts
      // behind its own marker and can't inherit the texts of the row before.
      const std::vector<std::string> sent = SentSinceMarker();
      EXPECT_EQ(sent, table[i].texts);
      // A second check, independent of the golden text: a command could match its row and still
      // carry a word that neither of the service's word lists names.
      for (const std::string& text : sent) ExpectAWordTheServiceHandles(text);
    }
  }

  // The word a text sends is one the service's command table handles, or one of the few that
  // the service is known to drop.
  static void ExpectAWordTheServiceHandles(const std::string& text) {
    const std::string open = "<Cmd>";
    const size_t end = text.find("</Cmd>");
    // The word is cut out only from a text that begins with the open tag. The assertion leaves
    // this helper alone, so the caller goes on with the next text.
    ASSERT_TRUE(text.rfind(open, 0) == 0 && end != std::string::npos) << text;
    // For "<Cmd>STOPSERVICE</Cmd>\n" the open tag takes 5 characters and the close tag is found at
    // 16, so the 11 characters from position 5 are the word.
    const std::string word = text.substr(open.size(), end - open.size());
    // A generic lambda, so the two word tables need not have the same type. The comparison is
    // exact, including case: "NewVersion" and "NEWVERSION" are different words.
    const auto listed = [&](const auto& words) { return std::find(words.begin(), words.end(), word) != words.end(); };
    EXPECT_TRUE(listed(cmdword::kHandledByService) || listed(cmdword::kUnhandled)) << word;
  }

  // Starts the bridge and sets the first marker.
  void StartAndMark() {
    StartConnected();
    // The returned texts are dropped on purpose: they come from connecting and from the first
    // polls. Afterwards seen_ stands just behind the first marker.
    SinceMarker();
  }

  // Sends the next marker and returns every text that came after the previous marker and
  // before this one.
  std::vector<std::string> SinceMarker() {
    // The counter goes up before the text is built, so the first marker has UID 1 and no two
    // markers are alike. The LogClient row in the golden table uses UID 0 and another log text, so
    // it can't be taken for a marker.
    const std::string marker =
        T({"<Cmd>LOGCLIENT</Cmd>", "<UID>" + std::to_string(++markers_) + "</UID>", "<Log>mark</Log>"});
    CALL(LogClient, markers_, "mark");
    std::vector<std::string> commands;
    auto at = commands.end();
    // Commands arrive on the server some time after the export returns, so the list is fetched
    // again until the marker shows up. Each fetch replaces the vector and with it invalidates the
    // old iterator, which is why the search result is set anew in the same step.
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      commands = server_.Commands();
      // The search starts behind the previous marker. The minimum keeps the start within the
      // vector should it hold fewer than seen_ texts.
      at = std::find(commands.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, commands.size())), commands.end(),
                     marker);
      return at != commands.end();
    }));
    // When the wait runs out, seen_ stays where it was. The failure is already recorded, and the
    // next window starts from the same place.
    if (at == commands.end()) return {};
    std::vector<std::string> window(commands.begin() + static_cast<std::ptrdiff_t>(seen_), at);
    // Steps over the marker itself. With seen_ at 4 and the marker at index 7, the window is texts
    // 4, 5 and 6, and the next one starts at 8.
    seen_ = static_cast<size_t>(at - commands.begin()) + 1;
    return window;
  }

  // What the exports sent since the last marker: the poll thread's texts left out.
  std::vector<std::string> SentSinceMarker() {
    std::vector<std::string> sent;
    for (const std::string& text : SinceMarker()) {
      if (!kPolls.count(text)) sent.push_back(text);
    }
    return sent;
  }

  // How often text came since the last marker, and whether nothing but poll texts did.
  size_t PollTextsSinceMarker(const std::string& text, bool& onlyPolls) {
    size_t count = 0;
    // Stays true for a window without any texts, so it says nothing about whether a poll came; the
    // count does that.
    onlyPolls = true;
    for (const std::string& sent : SinceMarker()) {
      count += sent == text ? 1 : 0;
      onlyPolls = onlyPolls && kPolls.count(sent) != 0;
    }
    return count;
  }

  // Number of the last marker sent; it is also the UID in that marker's text.
  uint32_t markers_ = 0;
  // Index in the server's command list of the first text not yet handed out in a window.
  size_t seen_ = 0;
};

TEST_F(CommandExportsTest, ServiceControlSharingAndDownloads) {
  StartAndMark();
  std::list<std::string> urls = {"vorn://1001/a.txt", "http://host/b.txt"};
  std::list<std::string> empty;
  // Numbers go out as unsigned decimals, so -1 cast to uint32_t reads 4294967295, and 0 is still
  // written out. An empty string shrinks to a single tag such as "<PATH/>". PREVIEW and DELETE
  // appear only when their flag is true. StopService comes first, yet the later rows still need
  // the link: the scripted server must keep receiving after that command.
  Check({
      {"StopService", [&] { CALL(StopService); }, {"<Cmd>STOPSERVICE</Cmd>\n"}},
      {"NewVersion", [&] { CALL(NewVersion); }, {"<Cmd>NewVersion</Cmd>\n"}},
      {"SetDirSvr", [&] { CALL(SetDirSvr); }, {"<Cmd>SENDDIRSVR</Cmd>\n"}},
      {"DisableScreenSaveModel",
       [&] { CALL(DisableScreenSaveModel, 1); },
       {T({"<Cmd>DisableScreenSaveModel</Cmd>", "<Disable>1</Disable>"})}},
      {"SetMaxConnection",
       [&] { CALL(SetMaxConnection, 12); },
       {T({"<Cmd>SETMAXCONNECTION</Cmd>", "<VALUE>12</VALUE>"})}},
      {"SetLimitBPS", [&] { CALL(SetLimitBPS, 0); }, {T({"<Cmd>SETLIMITBPS</Cmd>", "<VALUE>0</VALUE>"})}},
      {"SetFileLimit", [&] { CALL(SetFileLimit, 3); }, {T({"<Cmd>SETFILELIMIT</Cmd>", "<VALUE>3</VALUE>"})}},
      {"SetDownloadMaxSize",
       [&] { CALL(SetDownloadMaxSize, 4294967295u); },
       {T({"<Cmd>SETDOWNLOADMAXSIZE</Cmd>", "<VALUE>4294967295</VALUE>"})}},
      {"SetVornPort",
       [&] { CALL(SetVornPort, static_cast<uint32_t>(-1)); },
       {T({"<Cmd>SETVORNPORT</Cmd>", "<VALUE>4294967295</VALUE>"})}},
      {"SetAdminPort", [&] { CALL(SetAdminPort, 30706); }, {T({"<Cmd>SETADMINPORT</Cmd>", "<VALUE>30706</VALUE>"})}},
      {"SetRoot", [&] { CALL(SetRoot, "D:\\a<b&c"); }, {T({"<Cmd>SETROOT</Cmd>", "<PATH>D:\\a<b&c</PATH>"})}},
      {"AddSharePath",
       [&] { CALL(AddSharePath, "A", "B"); },
       {T({"<Cmd>ADDSHAREPATH</Cmd>", "<LOCALPATH>A</LOCALPATH>", "<PATH>B</PATH>"})}},
      {"RemoveSharePath", [&] { CALL(RemoveSharePath, ""); }, {T({"<Cmd>REMOVESHAREPATH</Cmd>", "<PATH/>"})}},
      {"KillUser", [&] { CALL(KillUser, 501, 60); }, {T({"<Cmd>KILLUSER</Cmd>", "<UID>501</UID>", "<SEC>60</SEC>"})}},
      {"LimitSpeed",
       [&] { CALL(LimitSpeed, 502, 2048); },
       {T({"<Cmd>LIMITSPEED</Cmd>", "<UID>502</UID>", "<Bs>2048</Bs>"})}},
      {"QueueUp", [&] { CALL(QueueUp, 7); }, {T({"<Cmd>GQUEUEUP</Cmd>", "<UID>7</UID>"})}},
      {"QueueDown", [&] { CALL(QueueDown, 8); }, {T({"<Cmd>GQUEUEDOWN</Cmd>", "<UID>8</UID>"})}},
      {"QueueKick", [&] { CALL(QueueKick, 9); }, {T({"<Cmd>GQUEUEKICK</Cmd>", "<UID>9</UID>"})}},
      {"DownloadFile",
       [&] { CALL(DownloadFile, urls, "D:\\in\\a.txt", "seed", "0123abcd", false); },
       {T({"<Cmd>DOWNLOADFILE</Cmd>", "<URLS><URL>vorn://1001/a.txt</URL>\n<URL>http://host/b.txt</URL>\n</URLS>",
           "<LOCALPATH>D:\\in\\a.txt</LOCALPATH>", "<SEEDNAME>seed</SEEDNAME>", "<MD5>0123abcd</MD5>"})}},
      {"DownloadFile preview, no sources",
       [&] { CALL(DownloadFile, empty, "L", "", "M", true); },
       {T({"<Cmd>DOWNLOADFILE</Cmd>", "<URLS/>", "<LOCALPATH>L</LOCALPATH>", "<SEEDNAME/>", "<MD5>M</MD5>",
           "<PREVIEW>1</PREVIEW>"})}},
      {"StopDownload",
       [&] { CALL(StopDownload, 3, "C:\\f", false); },
       {T({"<Cmd>STOPDOWNLOAD</Cmd>", "<SID>3</SID>", "<LOCALPATH>C:\\f</LOCALPATH>"})}},
      {"StopDownload deleting",
       [&] { CALL(StopDownload, 3, "C:\\f", true); },
       {T({"<Cmd>STOPDOWNLOAD</Cmd>", "<SID>3</SID>", "<LOCALPATH>C:\\f</LOCALPATH>", "<DELETE/>"})}},
      {"GetString and SetString",
       [&] {
         // GetString returns an empty string and SetString has no visible result here; the empty
         // list of texts proves that neither call sends a command.
         EXPECT_EQ(CALL(GetString, "PubRoot"), "");
         CALL(SetString, "PubRoot", "x");
       },
       {}},
  });
  // Compares with ContactList, which empties the list it is given.
  EXPECT_EQ(urls.size(), 2u) << "the caller's list is left as it was";
}

TEST_F(CommandExportsTest, UsersAccountsSeedsAndFriends) {
  StartAndMark();
  // Two rows use this list. If RequestUserAddr emptied it, RequestUserInfo would send no UID
  // elements and its row would fail.
  std::list<uint32_t> twoUsers = {5, 7};
  std::list<uint32_t> noUsers;
  const std::list<std::string> seedUrls = {"http://a/1", "vorn://2/x"};
  // Several rows pin down orders and omissions that are easy to "correct" by mistake. ChgPwd takes
  // the new password first but sends the old one first. Register's fourth and fifth arguments and
  // DeleteURL's last one don't appear in the text. GetFriendDesc puts UID before SID, while
  // GetFriendFriends does the reverse. User id 0 gives "<UID/>" in FindUser but "<UID>0</UID>" in
  // LoginByID.
  Check({
      {"FindUser by address",
       [&] { CALL(FindUser, 5, 0, "a@b.c", ""); },
       {T({"<Cmd>FINDUSER</Cmd>", "<SID>5</SID>", "<UID/>", "<EmailAddr>a@b.c</EmailAddr>", "<Name/>"})}},
      {"FindUser by id",
       [&] { CALL(FindUser, 5, 12, "", "nick"); },
       {T({"<Cmd>FINDUSER</Cmd>", "<SID>5</SID>", "<UID>12</UID>", "<EmailAddr/>", "<Name>nick</Name>"})}},
      {"FindRandomUsers", [&] { CALL(FindRandomUsers, 1); }, {T({"<Cmd>FINDUSERS</Cmd>", "<SID>1</SID>"})}},
      {"Neighbor", [&] { CALL(Neighbor, 2); }, {T({"<Cmd>FINDNEIGHBOR</Cmd>", "<SID>2</SID>"})}},
      {"PublicIpUser", [&] { CALL(PublicIpUser, 3); }, {T({"<Cmd>FINDPUBLICIPUSER</Cmd>", "<SID>3</SID>"})}},
      {"GoodSite", [&] { CALL(GoodSite, 4); }, {T({"<Cmd>FINDGOODSITE</Cmd>", "<SID>4</SID>"})}},
      {"ManagerSite", [&] { CALL(ManagerSite, 5); }, {T({"<Cmd>FINDMANAGERSITE</Cmd>", "<SID>5</SID>"})}},
      {"RequestUserAddr",
       [&] { CALL(RequestUserAddr, twoUsers); },
       {T({"<Cmd>UserInfo</Cmd>", "<U0>5</U0>", "<U1>7</U1>"})}},
      {"RequestUserAddr empty", [&] { CALL(RequestUserAddr, noUsers); }, {"<Cmd>UserInfo</Cmd>\n"}},
      {"RequestUserInfo",
       [&] { CALL(RequestUserInfo, 9, twoUsers); },
       {T({"<Cmd>REQUSERINFO</Cmd>", "<SID>9</SID>", "<UIDS><UID>5</UID>\n<UID>7</UID>\n</UIDS>"})}},
      {"GetQuestion", [&] { CALL(GetQuestion, 1001); }, {T({"<Cmd>GETQUESTION</Cmd>", "<UID>1001</UID>"})}},
      {"GetPassword",
       [&] { CALL(GetPassword, 1001, "cat"); },
       {T({"<Cmd>GETPASSWORD</Cmd>", "<UID>1001</UID>", "<ANSWER>cat</ANSWER>"})}},
      {"UpdateQA",
       [&] { CALL(UpdateQA, "pet?", "cat"); },
       {T({"<Cmd>UPDATEQA</Cmd>", "<QUESTION>pet?</QUESTION>", "<ANSWER>cat</ANSWER>"})}},
      {"ChgPwd",
       [&] { CALL(ChgPwd, "new", "old"); },
       {T({"<Cmd>CHANGEMYPASSWORD</Cmd>", "<OLDPWD>old</OLDPWD>", "<NEWPWD>new</NEWPWD>"})}},
      {"ChgName", [&] { CALL(ChgName, "nick"); }, {T({"<Cmd>CHANGEMYNAME</Cmd>", "<NEWNAME>nick</NEWNAME>"})}},
      {"ChgAccount",
       [&] { CALL(ChgAccount, "card", "serial", 50); },
       {T({"<Cmd>CHGACCOUNT</Cmd>", "<Card>card</Card>", "<Serial>serial</Serial>", "<Money>50</Money>"})}},
      {"LogClient",
       [&] { CALL(LogClient, 0, "text"); },
       {T({"<Cmd>LOGCLIENT</Cmd>", "<UID>0</UID>", "<Log>text</Log>"})}},
      {"Register",
       [&] { CALL(Register, "nick", "pwd", "mail", "fourth", "fifth", "q", "a", "desc"); },
       {T({"<Cmd>REGISTER</Cmd>", "<NICKNAME>nick</NICKNAME>", "<EMAIL>mail</EMAIL>", "<PWD>pwd</PWD>",
           "<DESCRIBE>desc</DESCRIBE>", "<Q>q</Q>", "<A>a</A>"})}},
      {"LoginByID",
       [&] { CALL(LoginByID, 0, "pw"); },
       {T({"<Cmd>LOGIN</Cmd>", "<UID>0</UID>", "<EmailAddr/>", "<PWD>pw</PWD>"})}},
      {"LoginByEmail",
       [&] { CALL(LoginByEmail, "a@b.c", "pw"); },
       {T({"<Cmd>LOGIN</Cmd>", "<UID/>", "<EmailAddr>a@b.c</EmailAddr>", "<PWD>pw</PWD>"})}},
      {"NewSeed",
       [&] { CALL(NewSeed, 1, "f.iso", 4096, "md5", seedUrls, "desc", false); },
       {T({"<Cmd>NEWSEED</Cmd>", "<SID>1</SID>", "<FILENAME>f.iso</FILENAME>", "<FILESIZE>4096</FILESIZE>",
           "<MD5>md5</MD5>", "<URLS><URL>http://a/1</URL>\n<URL>vorn://2/x</URL>\n</URLS>",
           "<DESCRIBE>desc</DESCRIBE>"})}},
      {"NewSeed folder",
       [&] { CALL(NewSeed, 1, "dir", 0, "", {}, "", true); },
       {T({"<Cmd>NEWSEED</Cmd>", "<SID>1</SID>", "<FILENAME>dir</FILENAME>", "<FILESIZE>0</FILESIZE>", "<MD5/>",
           "<URLS/>", "<DESCRIBE/>", "<DIRECTORY/>"})}},
      {"DelSeed", [&] { CALL(DelSeed, 2, 77); }, {T({"<Cmd>DELSEED</Cmd>", "<SID>2</SID>", "<SEEDNUM>77</SEEDNUM>"})}},
      {"MoveHot", [&] { CALL(MoveHot, 3, 78); }, {T({"<Cmd>HOTSEED</Cmd>", "<SID>3</SID>", "<SEEDNUM>78</SEEDNUM>"})}},
      {"AddURL",
       [&] { CALL(AddURL, 9, "f", "m", "u"); },
       {T({"<Cmd>ADDURL</Cmd>", "<PublishUID>9</PublishUID>", "<FileName>f</FileName>", "<MD5>m</MD5>",
           "<URL>u</URL>"})}},
      {"DeleteURL",
       [&] { CALL(DeleteURL, 9, "f", "m", "u"); },
       {T({"<Cmd>DELETEURL</Cmd>", "<PublishUID>9</PublishUID>", "<FileName>f</FileName>", "<MD5>m</MD5>"})}},
      {"GetURL",
       [&] { CALL(GetURL, 9, "f", "m"); },
       {T({"<Cmd>GETURL</Cmd>", "<PublishUID>9</PublishUID>", "<FileName>f</FileName>", "<MD5>m</MD5>"})}},
      {"AddFriend",
       [&] { CALL(AddFriend, 4, 8, "name"); },
       {T({"<Cmd>ADDFRIEND</Cmd>", "<SID>4</SID>", "<UID>8</UID>", "<NAME>name</NAME>"})}},
      {"DelFriend", [&] { CALL(DelFriend, 4, 8); }, {T({"<Cmd>DELFRIEND</Cmd>", "<SID>4</SID>", "<UID>8</UID>"})}},
      {"GetFriendDesc",
       [&] { CALL(GetFriendDesc, 4, 8); },
       {T({"<Cmd>GETFRIENDDESC</Cmd>", "<UID>8</UID>", "<SID>4</SID>"})}},
      {"GetFriendFriends",
       [&] { CALL(GetFriendFriends, 4, 8); },
       {T({"<Cmd>GETFRIENDFRIENDS</Cmd>", "<SID>4</SID>", "<UID>8</UID>"})}},
      {"SyncFriends", [&] { CALL(SyncFriends); }, {"<Cmd>SYNCFRIENDS</Cmd>\n"}},
  });
  EXPECT_EQ(twoUsers.size(), 2u) << "the caller's list is left as it was";
}

TEST_F(CommandExportsTest, RelayedPeerRequests) {
  StartAndMark();
  // Filled for a single ContactList call, which takes the entries out; another row using this list
  // would see it empty.
  std::list<uint32_t> contacts = {11, 12};
  std::list<uint32_t> noContacts;
  // Unlike the other inner texts, this one has no line feed after the Fun element: the caller's
  // text follows it directly, and "<Enter/>" closes it. ReqQueue and ReQueue must both produce it.
  const std::string queue = "<Fun>ReqQueue</Fun><File>a</File>\n<Enter/>";
  // The ToSvr rows from ReqDescribe to ReqFriend carry the SID twice, in the envelope and as the
  // last inner element. Their second argument (99, 0 or 1) is never sent. ReqDir writes Recursive
  // 0 for both values of its flag, while DownloadDir writes 1 and leaves out its final 7. Punish,
  // UnPunish, Multicast and ContactList have SID and UID 0 in the envelope, and their first
  // argument, 99, is not sent. ContactList numbers its entries from U0 and puts the count last.
  Check({
      {"Chat", [&] { CALL(Chat, 500, "hi <b>"); }, {Relay("0", "Chat", "500", "hi <b>")}},
      {"Chat empty", [&] { CALL(Chat, 500, ""); }, {Relay("0", "Chat", "500", "")}},
      {"ReqDescribe",
       [&] { CALL(ReqDescribe, 11, 99, 500); },
       {Relay("11", "ToSvr", "500", T({"<Fun>ReqDescribe</Fun>", "<SID>11</SID>"}))}},
      {"ReqDir",
       [&] { CALL(ReqDir, 12, 99, 500, "/music", true); },
       {Relay("12", "ToSvr", "500",
              T({"<Fun>ReqDir</Fun>", "<Path>/music</Path>", "<Recursive>0</Recursive>", "<SID>12</SID>"}))}},
      {"ReqDir unused arguments",
       [&] { CALL(ReqDir, 12, 0, 500, "/music", false); },
       {Relay("12", "ToSvr", "500",
              T({"<Fun>ReqDir</Fun>", "<Path>/music</Path>", "<Recursive>0</Recursive>", "<SID>12</SID>"}))}},
      {"DownloadDir",
       [&] { CALL(DownloadDir, 13, 1, 500, "D:\\in", "/music", 7); },
       {Relay("13", "ToSvr", "500",
              T({"<Fun>ReqDir</Fun>", "<LocalPath>D:\\in</LocalPath>", "<Path>/music</Path>",
                 "<Recursive>1</Recursive>", "<SID>13</SID>"}))}},
      {"ReqFileMd5",
       [&] { CALL(ReqFileMd5, 14, 0, 500, "/a.mp3"); },
       {Relay("14", "ToSvr", "500", T({"<Fun>ReqFileMd5</Fun>", "<Path>/a.mp3</Path>", "<SID>14</SID>"}))}},
      {"ReqFriend",
       [&] { CALL(ReqFriend, 15, 0, 500); },
       {Relay("15", "ToSvr", "500", T({"<Fun>ReqFriend</Fun>", "<SID>15</SID>"}))}},
      {"ReqQueue", [&] { CALL(ReqQueue, 1, 500, "<File>a</File>\n"); }, {Relay("0", "ToSvr", "500", queue)}},
      {"ReQueue", [&] { CALL(ReQueue, 2, 500, "<File>a</File>\n"); }, {Relay("0", "ToSvr", "500", queue)}},
      {"ReqQueue empty",
       [&] { CALL(ReqQueue, 1, 500, ""); },
       {Relay("0", "ToSvr", "500", "<Fun>ReqQueue</Fun><Enter/>")}},
      {"Punish",
       [&] { CALL(Punish, 99, "123", "7", "1", "spam"); },
       {Relay("0", "Punish", "0", T({"<who>123</who>", "<days>7</days>", "<type>1</type>", "<why>spam</why>"}))}},
      {"UnPunish", [&] { CALL(UnPunish, 99, "123"); }, {Relay("0", "UnPunish", "0", T({"<who>123</who>"}))}},
      {"Multicast",
       [&] { CALL(Multicast, 99, "hello"); },
       {Relay("0", "Multicast", "0", T({"<content>hello</content>"}))}},
      {"ContactList",
       [&] { CALL(ContactList, 99, contacts); },
       {Relay("0", "ContactList", "0", T({"<U0>11</U0>", "<U1>12</U1>", "<Num>2</Num>"}))}},
      {"ContactList empty",
       [&] { CALL(ContactList, 99, noContacts); },
       {Relay("0", "ContactList", "0", T({"<Num>0</Num>"}))}},
  });
  // The golden row shows Num 2, so the entries are counted and written although the list ends up
  // empty.
  EXPECT_TRUE(contacts.empty()) << "the contact list is handed over";
}

// The four polls' exports send the poll texts; "GETSELFSTATUS" only while the switch is on.
TEST_F(CommandExportsTest, PollExports) {
  StartAndMark();
  bool onlyPolls = false;
  // Polls need a table of their own because Check filters out the very texts these exports send.
  struct Poll {
    const char* name;
    void (*call)();
    std::string text;
  };
  const Poll polls[] = {
      {"GetFtpStatus", EXPORT_OF(GetFtpStatus), "<Cmd>GETFTPSTATUS</Cmd>\n"},
      {"GetQueStatus", EXPORT_OF(GetQueStatus), "<Cmd>GETQUEUESTATUS</Cmd>\n"},
      {"GetDownloadState", EXPORT_OF(GetDownloadState), "<Cmd>GETDOWNLOADSTATE</Cmd>\n"},
      {"GetSelfStatus", EXPORT_OF(GetSelfStatus), "<Cmd>GETSELFSTATUS</Cmd>\n"},
  };
  for (const Poll& poll : polls) {
    SCOPED_TRACE(poll.name);
    for (int i = 0; i < 5; ++i) poll.call();
    // At least five, not exactly five: the poll thread may add the same text to the window. The
    // call also sets the marker that separates this poll from the next one.
    EXPECT_GE(PollTextsSinceMarker(poll.text, onlyPolls), 5u);
    // Proves that the export sent no other command alongside its poll.
    EXPECT_TRUE(onlyPolls);
  }
  CALL(SetRequestSelfState, false);
  // Closes the window over anything sent before the switch went off. Without this marker, a
  // GETSELFSTATUS from the poll thread sent just before would be counted below, where none is
  // allowed.
  SinceMarker();
  for (int i = 0; i < 5; ++i) CALL(GetSelfStatus);
  // Zero covers the poll thread as well as the five calls, since both would land in this window.
  EXPECT_EQ(PollTextsSinceMarker("<Cmd>GETSELFSTATUS</Cmd>\n", onlyPolls), 0u);
  CALL(SetRequestSelfState, true);
  SinceMarker();
  for (int i = 0; i < 5; ++i) CALL(GetSelfStatus);
  // The same five calls get through again, so the switch only suspends the request and can be
  // turned back on while the bridge runs.
  EXPECT_GE(PollTextsSinceMarker("<Cmd>GETSELFSTATUS</Cmd>\n", onlyPolls), 5u);
}

}  // namespace
