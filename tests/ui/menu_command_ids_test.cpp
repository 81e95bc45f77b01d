// The menu commands keep the program's own ids: a menu item sends its id, and the windows and
// the action tables know a command by it. Every id is named once.

#include "ui/core/menu_command_ids.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Each row pairs a constant with its number written out a second time. The repetition is needed:
// with the constant on both sides, a changed id would still pass. A new command needs its own row
// here.
TEST(MenuCommandIdsTest, EachCommandKeepsItsId) {
  // The rows do not follow the numbers, which run from 32771 to 32900 with gaps. The last row
  // holds 32829, so the next free id cannot be read off the end of the table.
  const std::pair<int, int> ids[] = {
      {menucmd::kLogin, 32771},
      {menucmd::kRegister, 32817},
      {menucmd::kRestartService, 32871},
      {menucmd::kExit, 32772},
      {menucmd::kSystemSettings, 32793},
      {menucmd::kServiceSettings, 32805},
      {menucmd::kSkinSea, 32774},
      {menucmd::kSkinOlive, 32775},
      {menucmd::kSkinPink, 32859},
      {menucmd::kPersonalPage, 32776},
      {menucmd::kEditMyInfo, 32777},
      {menucmd::kMyWealth, 32778},
      {menucmd::kFriendsPage, 32780},
      {menucmd::kFindUsers, 32781},
      {menucmd::kAddFriend, 32782},
      {menucmd::kAddFriendGroup, 32900},
      {menucmd::kHomePage, 32787},
      {menucmd::kForum, 32786},
      {menucmd::kSeeds, 32785},
      {menucmd::kDisclaimer, 32882},
      {menucmd::kQuestions, 32788},
      {menucmd::kRecommendation, 32865},
      {menucmd::kRecomputeRecommendation, 32881},
      {menucmd::kWebSearch, 32816},
      {menucmd::kCourses, 32789},
      {menucmd::kTelevision, 32878},
      {menucmd::kNewVersion, 32792},
      {menucmd::kBugReport, 32790},
      {menucmd::kContactUs, 32791},
      {menucmd::kVideo, 32899},
      {menucmd::kSharePage, 32794},
      {menucmd::kChangeShareRoot, 32803},
      {menucmd::kAddShareFolder, 32804},
      {menucmd::kServiceStatus, 32806},
      {menucmd::kSensitiveFiles, 32898},
      {menucmd::kAbout, 32807},
      {menucmd::kPointsRules, 32808},
      {menucmd::kPenaltyRules, 32809},
      {menucmd::kUserGuide, 32810},
      {menucmd::kPointsRecord, 32779},
      {menucmd::kClearPointsRecord, 32872},
      {menucmd::kSearchHistory, 32796},
      {menucmd::kBrowseHistory, 32797},
      {menucmd::kDownloadHistory, 32798},
      {menucmd::kClearSearchHistory, 32799},
      {menucmd::kClearBrowseHistory, 32800},
      {menucmd::kClearDownloadHistory, 32801},
      {menucmd::kClearAllHistory, 32802},
      {menucmd::kSystemMessages, 32783},
      {menucmd::kClearSystemMessages, 32884},
      {menucmd::kServedLog, 32868},
      {menucmd::kClearServedLog, 32879},
      {menucmd::kStartAddShareFolder, 32889},
      {menucmd::kStartChangeShareRoot, 32891},
      {menucmd::kStartFindUsers, 32892},
      {menucmd::kStartEditMyInfo, 32890},
      {menucmd::kStartAddFriend, 32886},
      {menucmd::kStartMisClick, 32897},
      {menucmd::kStartMyWealth, 32885},
      {menucmd::kStartMyInfo, 32895},
      {menucmd::kStartLocalFolders, 32894},
      {menucmd::kStartHistory, 32896},
      {menucmd::kStartSites, 32893},
      {menucmd::kShowWindow, 32811},
      {menucmd::kHideWindow, 32812},
      {menucmd::kDefaultSize, 32829},
  };
  // Holds the numbers met so far, so a repeat is caught wherever it stands in the table.
  std::set<int> seen;
  for (const auto& [name, id] : ids) {
    EXPECT_EQ(name, id);
    // insert gives false in second when the number is already there. Two constants both equal to
    // 32771 would each pass the comparison above and be caught here.
    EXPECT_TRUE(seen.insert(id).second) << id << " is named twice";
  }
  // The set counts different numbers, so 66 rows reach 66 when no id repeats. Adding or dropping a
  // row means changing this number too.
  EXPECT_EQ(seen.size(), 66u);
}

}  // namespace
