// The registered message names of the bridge and of the desktop program come from one list in
// two orders; both stay the names, in the order, that each side registers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/window_message_names.h"

namespace {

// Each list calls the macro it is given once per message. This one keeps the name, drops the
// enumerator and adds a comma, so that a list expands to the inside of a braces initializer, where
// the comma after the last name is allowed.
#define VORN_TEST_MESSAGE_NAME(enumerator, name) name,
const std::vector<std::string> kBridgeNames = {VORN_BRIDGE_MESSAGES(VORN_TEST_MESSAGE_NAME)};
const std::vector<std::string> kProgramNames = {VORN_PROGRAM_COMMON_MESSAGES(VORN_TEST_MESSAGE_NAME)};
#undef VORN_TEST_MESSAGE_NAME

// The names are written out again here on purpose: comparing whole vectors catches a name that is
// added, dropped, misspelled or moved in the shared list.
TEST(WindowMessageNames, TheBridgeRegistersItsFiftyOneNamesInItsOrder) {
  const std::vector<std::string> expected = {
      "AckDescribe",     "AckFriend",        "AckFileMd5",       "ListDir",          "Chat",          "BeAddedFriend",
      "FindGoodSite",    "FindManagerSite",  "FindPublicIPUser", "FindNeighbor",     "FindUsers",     "RequestUserAddr",
      "RequestUserInfo", "ContactList",      "Punish",           "UnPunish",         "FindUser",      "GetPassword",
      "GetQuestion",     "UpdateQA",         "ChangeAccount",    "ChgName",          "ChgPwd",        "Register",
      "Login",           "NewSeed",          "DeleteSeed",       "AddURL",           "DelURL",        "MoveHot",
      "GetURL",          "GetDownloadState", "GetFtpStatus",     "GetQueueStatus",   "GetSelfStatus", "StateList",
      "TaskOver",        "StopDownload",     "StopService",      "GetFriendFriends", "SetRoot",       "AddSharePath",
      "RemoveSharePath", "GetString",        "AddFriend",        "DelFriend",        "GetFriendDesc", "WM_NewVersion",
      "ErrCmd",          "SockError",        "SettingReply"};
  EXPECT_EQ(kBridgeNames, expected);
}

// Tests the same list twice, against literal names and against the bridge's list. The second check
// shows how the two orders are related: 51 names, less the four the program lacks, make 47.
TEST(WindowMessageNames, TheProgramsCommonListIsTheBridgesWithoutItsFourAndNewVersionSeventh) {
  const std::vector<std::string> expected = {
      "AckDescribe",      "AckFriend",     "AckFileMd5",      "ListDir",         "Chat",
      "BeAddedFriend",    "WM_NewVersion", "FindGoodSite",    "FindManagerSite", "FindPublicIPUser",
      "FindNeighbor",     "FindUsers",     "RequestUserAddr", "RequestUserInfo", "Punish",
      "UnPunish",         "FindUser",      "GetPassword",     "GetQuestion",     "UpdateQA",
      "ChgName",          "ChgPwd",        "Register",        "Login",           "NewSeed",
      "DeleteSeed",       "AddURL",        "DelURL",          "MoveHot",         "GetURL",
      "GetDownloadState", "GetFtpStatus",  "GetQueueStatus",  "GetSelfStatus",   "StateList",
      "TaskOver",         "StopDownload",  "StopService",     "SetRoot",         "AddSharePath",
      "RemoveSharePath",  "AddFriend",     "DelFriend",       "GetFriendDesc",   "ErrCmd",
      "SockError",        "SettingReply"};
  EXPECT_EQ(kProgramNames, expected);
  std::vector<std::string> fromBridge;
  for (const std::string& name : kBridgeNames) {
    // WM_NewVersion is taken out along with the four because it stands at another place: 48th for
    // the bridge, seventh for the program. That leaves 46 names in the bridge's order.
    if (name != "ContactList" && name != "ChangeAccount" && name != "GetFriendFriends" && name != "GetString" &&
        name != "WM_NewVersion") {
      fromBridge.push_back(name);
    }
  }
  // Index 6 is the seventh place, right after "BeAddedFriend". All other names must follow each
  // other as they do for the bridge.
  fromBridge.insert(fromBridge.begin() + 6, "WM_NewVersion");
  EXPECT_EQ(kProgramNames, fromBridge);
}

}  // namespace
