// The bridge library's binding against libraries the tests build: none at all, one without any
// export, one without CommunicateWithVornSvr, and a complete one that records every call. One
// table names every wrapper with its call, the line the bridge must record (the arguments in the
// export's order) and its results with the library complete, missing and lacking the export.

#include <functional>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui/ui_thread_fake.h"
#include "ui/link/bridge_binding.h"

namespace {

using testsupport::MessageBoxes;

// The folder macro is joined to each suffix by literal concatenation, so it must expand to a
// string literal. kEmpty still holds a library that loads and merely lacks the exports; the tests
// for an absent library use a fresh temporary folder instead.
const std::string kComplete = VORN_FAKE_BRIDGE_DIR "/complete";
const std::string kWithoutCommunicate = VORN_FAKE_BRIDGE_DIR "/without-communicate";
const std::string kEmpty = VORN_FAKE_BRIDGE_DIR "/empty";

// The overload is picked by the wrapper's return type, and the quotes keep an empty string visible
// as ''. Text has to arrive as std::string: a plain char pointer would convert to bool first and
// come out as "true".
std::string Out(bool value) { return value ? "true" : "false"; }
std::string Out(int32_t value) { return std::to_string(value); }
std::string Out(const std::string& value) { return "'" + value + "'"; }

// One row of the table. Results are kept as text so that wrappers returning bool, int32_t, a
// string or nothing fit the same row and the same loops.
struct Wrapper {
  std::string name;
  // Takes the binding as a parameter, so the same row runs against whichever library a test has
  // loaded. The arguments are fixed inside the lambda and have to agree with the record line.
  std::function<std::string(BridgeBinding&)> call;
  std::string record;       // what the complete library records
  std::string result;       // the result with the complete library
  // Kept apart from the result without the export because the two can differ:
  // CommunicateWithVornSvr gives -7 here and -6 there, StopService true here and false there.
  std::string notLoaded;    // without the library
  std::string missing;      // without the export
  std::string missingText;  // the box text when the export is missing
};

// The usual box text, for example "SetMainFrm Function can not be found in dll". Rows whose text
// is worded differently, such as StopService and AddSharePath, spell it out in full.
std::string Named(const std::string& name) { return name + " Function can not be found in dll"; }

// A wrapper answering true when the request was handed over, false otherwise.
Wrapper Handed(const std::string& name, std::function<bool(BridgeBinding&)> call, const std::string& record,
               const std::string& missingText = "") {
  // The inner lambda holds its own copy of call, since the row outlives this function's
  // parameters. An empty missingText stands for the usual wording, so a row cannot use it to
  // expect a box without text.
  return {name,    [call](BridgeBinding& b) { return Out(call(b)); }, record, "true", "false",
          "false", missingText.empty() ? Named(name) : missingText};
}

// A settings wrapper, which answers nothing.
Wrapper Setting(const std::string& name, std::function<void(BridgeBinding&)> call, const std::string& record) {
  // The comma operator runs the call first and then yields "-", which gives a void wrapper
  // something to compare. As "-" is the result in all three situations, only the recorded line and
  // the boxes tell them apart.
  return {name, [call](BridgeBinding& b) { return call(b), std::string("-"); }, record, "-", "-", "-", Named(name)};
}

// Built once on first use and shared by the tests, so rows must not keep state between calls. The
// loops run the rows in this order on one binding: SetExit is fifth and StopService follows later,
// and the rows after them still expect a loaded library.
const std::vector<Wrapper>& Wrappers() {
  static const std::vector<Wrapper> wrappers = {
      {"CommunicateWithVornSvr", [](BridgeBinding& b) { return Out(b.BridgeCommunicateWithVornSvr()); },
       "CommunicateWithVornSvr()", "1", "-7", "-6", Named("CommunicateWithVornSvr")},
      Handed(
          "SetMainFrm", [](BridgeBinding& b) { return b.BridgeSetMainFrm(7); }, "SetMainFrm(7)"),
      Handed(
          "SetReqFileMd5HWnd", [](BridgeBinding& b) { return b.BridgeSetReqFileMd5HWnd(8); }, "SetReqFileMd5HWnd(8)"),
      Handed(
          "SetRequestSelfState", [](BridgeBinding& b) { return b.BridgeSetRequestSelfState(true); },
          "SetRequestSelfState(1)"),
      Handed(
          "SetExit", [](BridgeBinding& b) { return b.BridgeSetExit(); }, "SetExit()"),
      {"GetString", [](BridgeBinding& b) { return Out(b.BridgeGetString("Nick")); }, "GetString(Nick)",
       "'value of Nick'", "''", "''", Named("GetString")},
      Handed(
          "SetString", [](BridgeBinding& b) { return b.BridgeSetString("Nick", "bob"); }, "SetString(Nick,bob)"),
      Handed(
          "GetFtpStatus", [](BridgeBinding& b) { return b.BridgeGetFtpStatus(); }, "GetFtpStatus()"),
      Handed(
          "GetQueStatus", [](BridgeBinding& b) { return b.BridgeGetQueStatus(); }, "GetQueStatus()"),
      Handed(
          "GetSelfStatus", [](BridgeBinding& b) { return b.BridgeGetSelfStatus(); }, "GetSelfStatus()"),
      Handed(
          "GetDownloadState", [](BridgeBinding& b) { return b.BridgeGetDownloadState(); }, "GetDownloadState()"),
      {"StopService", [](BridgeBinding& b) { return Out(b.BridgeStopService()); }, "StopService()", "true", "true",
       "false", "Function can not be found in dll"},
      Handed(
          "NewVersion", [](BridgeBinding& b) { return b.BridgeNewVersion(); }, "NewVersion()"),
      Handed(
          "SetDirSvr", [](BridgeBinding& b) { return b.BridgeSetDirSvr(); }, "SetDirSvr()"),
      Handed(
          "DisableScreenSaveModel", [](BridgeBinding& b) { return b.BridgeDisableScreenSaveModel(1); },
          "DisableScreenSaveModel(1)"),
      Setting(
          "SetMaxConnection", [](BridgeBinding& b) { b.BridgeSetMaxConnection(11); }, "SetMaxConnection(11)"),
      Setting(
          "SetLimitBPS", [](BridgeBinding& b) { b.BridgeSetLimitBPS(12); }, "SetLimitBPS(12)"),
      Setting(
          "SetFileLimit", [](BridgeBinding& b) { b.BridgeSetFileLimit(13); }, "SetFileLimit(13)"),
      Setting(
          "SetDownloadMaxSize", [](BridgeBinding& b) { b.BridgeSetDownloadMaxSize(14); }, "SetDownloadMaxSize(14)"),
      Setting(
          "SetVornPort", [](BridgeBinding& b) { b.BridgeSetVornPort(15); }, "SetVornPort(15)"),
      Setting(
          "SetAdminPort", [](BridgeBinding& b) { b.BridgeSetAdminPort(16); }, "SetAdminPort(16)"),
      Handed(
          "SetRoot", [](BridgeBinding& b) { return b.BridgeSetRoot("/share"); }, "SetRoot(/share)",
          "Function can not be found in dll"),
      Handed(
          "AddSharePath", [](BridgeBinding& b) { return b.BridgeAddSharePath("A", "B"); }, "AddSharePath(A,B)",
          "Function AddSharePath can not be found in dll"),
      Handed(
          "RemoveSharePath", [](BridgeBinding& b) { return b.BridgeRemoveSharePath("/p"); }, "RemoveSharePath(/p)",
          "Function RemoveSharePath can not be found in dll"),
      Handed(
          "KillUser", [](BridgeBinding& b) { return b.BridgeKillUser(UserId{5}, 60); }, "KillUser(5,60)"),
      Handed(
          "LimitSpeed", [](BridgeBinding& b) { return b.BridgeLimitSpeed(UserId{5}, 1000); }, "LimitSpeed(5,1000)"),
      Handed(
          "QueueUp", [](BridgeBinding& b) { return b.BridgeQueueUp(UserId{5}); }, "QueueUp(5)"),
      Handed(
          "QueueDown", [](BridgeBinding& b) { return b.BridgeQueueDown(UserId{6}); }, "QueueDown(6)"),
      Handed(
          "QueueKick", [](BridgeBinding& b) { return b.BridgeQueueKick(UserId{7}); }, "QueueKick(7)"),
      Handed(
          "DownloadFile",
          [](BridgeBinding& b) {
            // A named list, so that its size can be read after the call. The row turns false if
            // the request was not handed over or if the caller's list no longer has its two
            // entries. With the library or the export missing, handed is false and the && gives
            // the expected "false".
            std::list<std::string> urls{"vorn://010002/a.bin", "http://h/a.bin"};
            const bool handed = b.BridgeDownloadFile(urls, "/d/a.bin", "seed", "m5", true);
            return handed && urls.size() == 2;  // the bridge got a copy of the list
          },
          "DownloadFile([vorn://010002/a.bin;http://h/a.bin],/d/a.bin,seed,m5,1)"),
      Handed(
          "StopDownload", [](BridgeBinding& b) { return b.BridgeStopDownload(3, "/d/a.bin", true); },
          "StopDownload(3,/d/a.bin,1)"),
      Handed(
          "FindUser", [](BridgeBinding& b) { return b.BridgeFindUser(1, UserId{2}, "e@x", "bob"); },
          "FindUser(1,2,e@x,bob)"),
      Handed(
          "FindRandomUsers", [](BridgeBinding& b) { return b.BridgeFindRandomUsers(); }, "FindRandomUsers(0)"),
      Handed(
          "Neighbor", [](BridgeBinding& b) { return b.BridgeNeighbor(21); }, "Neighbor(21)"),
      Handed(
          "PublicIpUser", [](BridgeBinding& b) { return b.BridgePublicIpUser(22); }, "PublicIpUser(22)"),
      Handed(
          "GoodSite", [](BridgeBinding& b) { return b.BridgeGoodSite(23); }, "GoodSite(23)"),
      Handed(
          "ManagerSite", [](BridgeBinding& b) { return b.BridgeManagerSite(24); }, "ManagerSite(24)"),
      Handed(
          "RequestUserAddr",
          [](BridgeBinding& b) {
            // The ids are recorded as plain numbers in list order, joined by a semicolon inside
            // brackets: 1 and 2 become [1;2].
            return b.BridgeRequestUserAddr({UserId{1}, UserId{2}});
          },
          "RequestUserAddr([1;2])"),
      Handed(
          "RequestUserInfo",
          [](BridgeBinding& b) {
            // This request and ReqFriend are refused until SetLoggedIn(true), which is why the
            // loops over the table log in first. The 9 stands outside the brackets as an argument
            // of its own.
            return b.BridgeRequestUserInfo(9, {UserId{1}, UserId{2}});
          },
          "RequestUserInfo(9,[1;2])"),
      Handed(
          "GetQuestion", [](BridgeBinding& b) { return b.BridgeGetQuestion(UserId{5}); }, "GetQuestion(5)"),
      Handed(
          "GetPassword", [](BridgeBinding& b) { return b.BridgeGetPassword(UserId{5}, "cat"); }, "GetPassword(5,cat)"),
      Handed(
          "UpdateQA", [](BridgeBinding& b) { return b.BridgeUpdateQA("pet?", "cat"); }, "UpdateQA(pet?,cat)"),
      Handed(
          "ChgPwd", [](BridgeBinding& b) { return b.BridgeChgPwd("new", "old"); }, "ChgPwd(new,old)"),
      Handed(
          "ChgName", [](BridgeBinding& b) { return b.BridgeChgName("bobby"); }, "ChgName(bobby)"),
      Handed(
          "ChgAccount", [](BridgeBinding& b) { return b.BridgeChgAccount("card", "serial", 9); },
          "ChgAccount(card,serial,9)"),
      Handed(
          "LogClient", [](BridgeBinding& b) { return b.BridgeLogClient(UserId{5}, "line"); }, "LogClient(5,line)"),
      Handed(
          "Register",
          [](BridgeBinding& b) { return b.BridgeRegister("nick", "pwd", "e@x", "4th", "5th", "q", "a", "d"); },
          "Register(nick,pwd,e@x,4th,5th,q,a,d)"),
      Handed(
          "LoginByID", [](BridgeBinding& b) { return b.BridgeLoginByID(UserId{5}, "pwd"); }, "LoginByID(5,pwd)"),
      Handed(
          "LoginByEmail", [](BridgeBinding& b) { return b.BridgeLoginByEmail("e@x", "pwd"); }, "LoginByEmail(e@x,pwd)"),
      Handed(
          "NewSeed",
          [](BridgeBinding& b) { return b.BridgeNewSeed(1, "f.bin", 100, "m5", {"http://h/f.bin"}, "d", true); },
          "NewSeed(1,f.bin,100,m5,[http://h/f.bin],d,1)"),
      Handed(
          "DelSeed", [](BridgeBinding& b) { return b.BridgeDelSeed(1, 2); }, "DelSeed(1,2)"),
      Handed(
          "MoveHot", [](BridgeBinding& b) { return b.BridgeMoveHot(1, 3); }, "MoveHot(1,3)"),
      Handed(
          "AddURL", [](BridgeBinding& b) { return b.BridgeAddURL(UserId{1}, "f", "m5", "u"); }, "AddURL(1,f,m5,u)"),
      Handed(
          "DeleteURL", [](BridgeBinding& b) { return b.BridgeDeleteURL(UserId{1}, "f", "m5", "u"); },
          "DeleteURL(1,f,m5,u)"),
      Handed(
          "GetURL", [](BridgeBinding& b) { return b.BridgeGetURL(UserId{1}, "f", "m5"); }, "GetURL(1,f,m5)"),
      Handed(
          "AddFriend", [](BridgeBinding& b) { return b.BridgeAddFriend(1, UserId{2}, "bob"); }, "AddFriend(1,2,bob)"),
      Handed(
          "DelFriend", [](BridgeBinding& b) { return b.BridgeDelFriend(1, UserId{2}); }, "DelFriend(1,2)"),
      Handed(
          "GetFriendDesc", [](BridgeBinding& b) { return b.BridgeGetFriendDesc(1, UserId{3}); }, "GetFriendDesc(1,3)"),
      Handed(
          "GetFriendFriends", [](BridgeBinding& b) { return b.BridgeGetFriendFriends(1, UserId{4}); },
          "GetFriendFriends(1,4)"),
      Handed(
          "SyncFriends", [](BridgeBinding& b) { return b.BridgeSyncFriends(); }, "SyncFriends()"),
      Handed(
          "Chat", [](BridgeBinding& b) { return b.BridgeChat(UserId{5}, "hi"); }, "Chat(5,hi)"),
      Handed(
          "ReqDescribe", [](BridgeBinding& b) { return b.BridgeReqDescribe(1, UserId{2}, UserId{3}); },
          "ReqDescribe(1,2,3)"),
      Handed(
          "ReqDir", [](BridgeBinding& b) { return b.BridgeReqDir(1, UserId{2}, UserId{3}, "/p", true); },
          "ReqDir(1,2,3,/p,1)"),
      Handed(
          "DownloadDir", [](BridgeBinding& b) { return b.BridgeDownloadDir(1, UserId{2}, UserId{3}, "/l", "/p", 4); },
          "DownloadDir(1,2,3,/l,/p,4)"),
      Handed(
          "ReqFileMd5", [](BridgeBinding& b) { return b.BridgeReqFileMd5(1, UserId{2}, UserId{3}, "/p"); },
          "ReqFileMd5(1,2,3,/p)"),
      Handed(
          "ReqFriend", [](BridgeBinding& b) { return b.BridgeReqFriend(1, UserId{2}, UserId{3}); }, "ReqFriend(1,2,3)"),
      Handed(
          "ReqQueue", [](BridgeBinding& b) { return b.BridgeReqQueue(UserId{1}, UserId{2}, "x"); }, "ReqQueue(1,2,x)"),
      Handed(
          "ReQueue", [](BridgeBinding& b) { return b.BridgeReQueue(UserId{1}, UserId{2}, "y"); }, "ReQueue(1,2,y)"),
      Handed(
          "Punish", [](BridgeBinding& b) { return b.BridgePunish(UserId{1}, "who", "days", "type", "why"); },
          "Punish(1,who,days,type,why)"),
      Handed(
          "UnPunish", [](BridgeBinding& b) { return b.BridgeUnPunish(UserId{1}, "who"); }, "UnPunish(1,who)"),
      Handed(
          "Multicast", [](BridgeBinding& b) { return b.BridgeMulticast(UserId{1}, "all"); }, "Multicast(1,all)"),
      Handed(
          "ContactList",
          [](BridgeBinding& b) {
            // The first id is a separate argument, so the record must read 1,[4;5] and not one
            // list of three.
            return b.BridgeContactList(UserId{1}, {UserId{4}, UserId{5}});
          },
          "ContactList(1,[4;5])"),
  };
  return wrappers;
}

// The calls the fake library in folder recorded, read through a handle of the test's own.
class Recorded {
 public:
  // Opens the library file in the folder the binding was given, so that both work with the same
  // call list. This second handle also keeps the library in memory after the binding frees its
  // own, which lets a test read the list afterwards.
  explicit Recorded(const std::string& folder) : library_(folder + "/VornUI2VornSvr.so") {}
  // Returns the library's own list and not a copy: clear() on it empties what the fake appends to.
  // The reference must not be used after this object is gone, because the library may then be
  // unloaded.
  std::vector<std::string>& Calls() {
    auto* calls = library_.Get<std::vector<std::string>*()>("FakeBridgeCalls");
    // Throwing ends the test with a readable reason, where calling through the null pointer would
    // crash the whole test program.
    if (calls == nullptr) throw std::runtime_error("the fake bridge is not loaded");
    return *calls();
  }

 private:
  testsupport::SharedLibrary library_;
};

// Walks the table with the complete library and then frees it, checking that the binding falls
// back to its results for an absent library.
TEST(BridgeBinding, EveryWrapperHandsItsArgumentsInTheExportsOrder) {
  MessageBoxes boxes;
  BridgeBinding bridge(kComplete, boxes);
  // Stops the test here on failure, as each row below would otherwise fail for the same cause.
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  Recorded recorded(kComplete);
  // Without the log-in, RequestUserInfo and ReqFriend would answer false and record nothing, and
  // their rows would fail.
  bridge.SetLoggedIn(true);
  for (const Wrapper& wrapper : Wrappers()) {
    // Emptied before each row, so the comparison with a one-entry list proves that the wrapper
    // made exactly one call. A second export called on the side would fail the row too.
    recorded.Calls().clear();
    EXPECT_EQ(wrapper.call(bridge), wrapper.result) << wrapper.name;
    EXPECT_EQ(recorded.Calls(), std::vector<std::string>{wrapper.record}) << wrapper.name;
  }
  // The number is written by hand and not read from the library, so adding or removing a row means
  // changing it here as well.
  EXPECT_EQ(Wrappers().size(), 72u) << "one wrapper per export of the bridge";
  EXPECT_TRUE(boxes.Shown().empty());

  // Drops the last row's line, leaving only what the freeing itself records.
  recorded.Calls().clear();
  EXPECT_TRUE(bridge.FreeBridgeLibrary());
  // Freeing calls the SetExit export by itself, once, while the library is still loaded.
  EXPECT_EQ(recorded.Calls(), std::vector<std::string>{"SetExit()"}) << "the bridge ends its threads first";
  EXPECT_FALSE(bridge.IsLoaded());
  // From here the binding answers as if the library had never been loaded: true for StopService
  // and false for GetFtpStatus, as in the notLoaded column.
  EXPECT_TRUE(bridge.BridgeStopService()) << "closing the program after the library is gone";
  EXPECT_FALSE(bridge.BridgeGetFtpStatus());
  // Still only the SetExit line, so neither of the two calls above reached the library. The list
  // is readable because recorded holds a handle of its own.
  EXPECT_EQ(recorded.Calls().size(), 1u);
}

// Covers the notLoaded column, and that a failed load is reported by the loader alone.
TEST(BridgeBinding, WithoutTheLibraryEveryWrapperGivesItsNotLoadedResultQuietly) {
  // A new folder with no library in it, unlike kEmpty, whose library does load.
  testsupport::TempDir empty;
  MessageBoxes boxes;
  BridgeBinding bridge(empty.path(), boxes);
  EXPECT_FALSE(bridge.LoadBridgeLibrary());
  EXPECT_TRUE(boxes.ShownOnce(GBK("警告"), GBK("找不到后台连接的动态库，请与作者联系:") + " \n\t" + kContactAddress));
  // Logged in, so that the false from RequestUserInfo and ReqFriend stems from the absent library
  // and not from the log-in check.
  bridge.SetLoggedIn(true);
  for (const Wrapper& wrapper : Wrappers()) EXPECT_EQ(wrapper.call(bridge), wrapper.notLoaded) << wrapper.name;
  EXPECT_EQ(bridge.BridgeCommunicateWithVornSvr(), -7) << "asked again after the service restart";
  // The single box is the one checked after the load; the whole table and the repeated call added
  // none.
  EXPECT_EQ(boxes.Count(), 1u) << "only the loader reports";
  // Freeing with nothing loaded counts as success, so a caller need not check IsLoaded first.
  EXPECT_TRUE(bridge.FreeBridgeLibrary());
}

// Covers the missing and missingText columns: the load succeeds, and each wrapper finds out for
// itself that its export is absent.
TEST(BridgeBinding, AMissingExportShowsItsTextAtEveryCall) {
  MessageBoxes boxes;
  BridgeBinding bridge(kEmpty, boxes);
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  bridge.SetLoggedIn(true);
  for (const Wrapper& wrapper : Wrappers()) {
    // Cleared per row, so the two boxes compared below belong to this wrapper alone.
    boxes.Clear();
    EXPECT_EQ(wrapper.call(bridge), wrapper.missing) << wrapper.name;
    // The second call shows that the complaint is neither remembered nor suppressed: same result,
    // and a second box with the same text.
    EXPECT_EQ(wrapper.call(bridge), wrapper.missing) << wrapper.name;
    // The caption is the plain word "warning", while the loader's own box has a Chinese caption.
    const std::pair<std::string, std::string> box{"warning", wrapper.missingText};
    // The extra parentheses keep the preprocessor from taking the comma between the braces as a
    // separator of macro arguments.
    EXPECT_EQ(boxes.Shown(), (std::vector{box, box})) << wrapper.name;
  }
}

// Exports are missed one by one: a gap costs only the wrapper that needs it. No log-in is made,
// since none of the three wrappers used here asks for one.
TEST(BridgeBinding, OneMissingExportLeavesTheOthersWorking) {
  MessageBoxes boxes;
  BridgeBinding bridge(kWithoutCommunicate, boxes);
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  Recorded recorded(kWithoutCommunicate);
  // The list belongs to the library and not to this binding, so the test empties it before
  // counting on its contents.
  recorded.Calls().clear();
  EXPECT_EQ(bridge.BridgeCommunicateWithVornSvr(), -6);
  EXPECT_TRUE(boxes.ShownOnce("warning", "CommunicateWithVornSvr Function can not be found in dll"));
  EXPECT_TRUE(bridge.BridgeSetMainFrm(7));
  EXPECT_TRUE(bridge.BridgeAddSharePath("A", "B"));
  // The lines stand in call order, and the failed CommunicateWithVornSvr left none.
  EXPECT_EQ(recorded.Calls(), (std::vector<std::string>{"SetMainFrm(7)", "AddSharePath(A,B)"}));
  // Still the box from the missing export; the two working calls showed nothing.
  EXPECT_EQ(boxes.Count(), 1u);
}

// Before the first log-in the two requests about other users go nowhere, whatever the library.
TEST(BridgeBinding, RequestsAboutOtherUsersWaitForTheLogIn) {
  testsupport::TempDir absent;
  // The three folders stand for no library, a library without exports and the complete one. The
  // refusal has to look the same for all of them.
  for (const std::string& folder : {absent.path(), kEmpty, kComplete}) {
    MessageBoxes boxes;
    BridgeBinding bridge(folder, boxes);
    // Kept and not asserted at once, because the load is expected to fail for the first folder.
    // Only the complete library has to be loaded, which is asserted further down.
    const bool loaded = bridge.LoadBridgeLibrary();
    // Removes the loader's box about the absent library, so that the check below concerns the two
    // requests alone.
    boxes.Clear();
    EXPECT_FALSE(bridge.BridgeRequestUserInfo(9, {UserId{1}, UserId{2}})) << folder;
    EXPECT_FALSE(bridge.BridgeReqFriend(1, UserId{2}, UserId{3})) << folder;
    // For kEmpty this fixes the order of the checks: looking up the export first would have shown
    // a box, so the log-in has to be tested before it.
    EXPECT_TRUE(boxes.Shown().empty()) << folder;
    if (folder != kComplete) continue;
    ASSERT_TRUE(loaded);
    Recorded recorded(folder);
    recorded.Calls().clear();
    EXPECT_FALSE(bridge.BridgeReqFriend(1, UserId{2}, UserId{3}));
    EXPECT_TRUE(recorded.Calls().empty()) << "nothing reaches the bridge";
    bridge.SetLoggedIn(true);
    EXPECT_TRUE(bridge.BridgeReqFriend(1, UserId{2}, UserId{3}));
    // The flag works both ways: after logging out, the next request is refused again. The list
    // therefore ends with the one ReqFriend made while logged in.
    bridge.SetLoggedIn(false);
    EXPECT_FALSE(bridge.BridgeRequestUserInfo(9, {UserId{1}}));
    EXPECT_EQ(recorded.Calls(), std::vector<std::string>{"ReqFriend(1,2,3)"});
  }
}

// The neighbour-sites thread calls BridgeNeighbor: its box waits for the UI thread, and the
// thread goes on without waiting for the box.
TEST(BridgeBinding, ABoxAskedForOnAWorkerIsShownOnTheUiThread) {
  // The test's own thread plays the UI thread, and work posted to it waits until RunPending is
  // called.
  testsupport::FakeUiThread ui;
  MessageBoxes shownOnUi;
  // Stands between the binding and shownOnUi: a box asked for on the UI thread goes straight
  // through, one from another thread is queued.
  UiThreadMessageBoxes boxes(ui, shownOnUi);
  BridgeBinding bridge(kEmpty, boxes);
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  // Starts as true, so the false checked below can only have been written by the worker.
  bool handed = true;
  std::thread neighbours([&] { handed = bridge.BridgeNeighbor(1); });
  // Joining before anything is pumped is the proof that the worker does not wait for its box; if
  // it did, this line would block forever. It also makes reading handed afterwards free of a race.
  neighbours.join();
  EXPECT_FALSE(handed);
  EXPECT_TRUE(shownOnUi.Shown().empty()) << "not shown on the worker";
  // Exactly one piece of work was queued, and running it shows the box.
  EXPECT_EQ(ui.RunPending(), 1u);
  EXPECT_TRUE(shownOnUi.ShownOnce("warning", "Neighbor Function can not be found in dll"));

  shownOnUi.Clear();
  EXPECT_FALSE(bridge.BridgeSetMainFrm(1));
  EXPECT_TRUE(shownOnUi.ShownOnce("warning", "SetMainFrm Function can not be found in dll"))
      << "at once on the UI thread";
  // The box was shown directly and not queued as well, so it cannot appear twice.
  EXPECT_EQ(ui.RunPending(), 0u);
}

}  // namespace
