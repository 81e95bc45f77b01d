#pragma once
// The rules of the my-network tree that need no tree: how a user node's text names its user,
// the tooltips of sites and friends and what the tree shows of them, the context menu a node
// gets, which links a double click may open, and the friend-list requests waiting for an answer
// with their time-out. The tree (myvorn_tree.h) applies them. Texts are GBK.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/user_id.h"
#include "ui/core/reply_records.h"

// The tree's pictures by node kind (a user node with a known face shows face 0 to 84).
enum FriendTreeImage : int {
  kFaceImageLast = 84,
  kRootImage = 85,
  kUserImage = 88,
  kGroupImage = 89,
  kBookmarkGroupImage = 90,
  kBookmarkImage = 91,
  kPlaceholderImage = 101,
};

// The six branch roots, in tree order.
enum class TreeBranch { kNeighbours, kIndependent, kGood, kManagers, kFriends, kFavourites };
inline constexpr int kTreeBranchCount = 6;
const std::string& BranchRootText(TreeBranch branch);
const std::string& BranchRootToolTip(TreeBranch branch);
const std::string& BranchFirstChildText(TreeBranch branch);
// Whether the text is one of the six root texts.
bool IsBranchRootText(const std::string& text);

// Placeholder texts.
const std::string& QueryingText();     // "查询中"
const std::string& ExpandingText();    // "正在展开中"
const std::string& NoFriendsText();    // "没有好友"
const std::string& NoBookmarksText();  // "没有推荐"

// nick + "(" + uid + ")".
std::string UserNodeText(const std::string& nick, UserId uid);
// The characters after the last "(" less the text's last character, read as a decimal number
// (0 when they do not start with a digit or there is no "(").
UserId ParseUidFromNodeText(const std::string& text);
// The number between the last "(" and the last ")"; 0 when there is none.
UserId UidByParentheses(const std::string& text);
// The text before the last "("; empty when there is none.
std::string NodeNameOf(const std::string& text);
// What the site and group commands hand on as a user id: the text after the last "(" with every
// ")" removed; empty unless a ")" was removed.
std::string SiteIdOfNodeText(const std::string& text);

// The state line of a user's state value (192 away, 224 online, 160 unknown); trailingBlank:
// the neighbour branch's unknown state ends with a blank.
std::string StateText(uint32_t state, bool trailingBlank);
// The tooltip of a site node: state, "\n来源: ", the address as the own level may see it, the
// level, and below own level 9 the hint that level 10 sees the whole address.
std::string SiteToolTip(const UserInfoItem& user, int32_t ownLevel, bool neighbourBranch);
// The tooltip of a friend node from the user's information (level 99: the state alone).
std::string FriendToolTip(const UserInfoItem& user, int32_t ownLevel);
// A tooltip with a peer's statement added, as a description answer extends it.
std::string ToolTipWithStatement(const std::string& tip, const std::string& statement);
// Whether the text holds an address that stands for no address: 0.0.0.0 or 204.204.204.N, each
// as a whole address (10.0.0.5 is a real one).
bool HoldsPlaceholderAddress(const std::string& text);
// What the tree shows as a node's tooltip: "无法获取ip" for a placeholder address, nothing for
// a group or a placeholder line of the friend branch.
std::string DisplayedToolTip(const std::string& tip, bool underMyFriends, int image);
// The face picture a description gives (0 outside 0..84).
int FaceImageOf(int32_t face);

// A bookmark link that a double click may open: one beginning with http:// or https://.
bool IsOpenableLink(const std::string& link);

// The context menu of a node.
enum class FriendTreeMenu {
  kNone,
  kGroups,    // 205: add a group
  kSiteUser,  // 190 without "删除好友"
  kFriend,    // 190 without "加为好友"
  kGroup,     // 207: rename, delete, open sites, message
};
struct FriendTreeMenuInput {
  bool hasNode = false;
  std::string text;
  int image = -1;
  bool underMyFriends = false;
  bool isGroup = false;
};
FriendTreeMenu ChooseFriendTreeMenu(const FriendTreeMenuInput& node);

// The command ids of the menus.
enum FriendTreeCommand : int {
  kCmdBrowseSite = 32861,
  kCmdChat = 32862,
  kCmdAddFriend = 32863,
  kCmdViewIp = 32864,
  kCmdAddGroup = 32873,
  kCmdDeleteFriend = 32874,
  kCmdRenameGroup = 32875,
  kCmdDeleteGroup = 32876,
  kCmdBrowseGroupSites = 32877,
  kCmdMassMessage = 32880,
  kCmdHomePage = 32898,
};
// The commands (id, text) of a menu, in order.
std::vector<std::pair<int, std::string>> FriendTreeMenuItems(FriendTreeMenu menu);

// Friend lists asked of users shown in the tree, by user and request id (the request id goes out
// as the request's SID): the node that asked is remembered by its id, which names no node once
// the tree removed it. Unanswered after kTimeoutMs, a request's node (when it still stands)
// shows "没有好友" in place of "查询中". Guarded by its own lock.
class FriendListRequests {
 public:
  static constexpr int64_t kTimeoutMs = 8000;

  // A new request of the user's list for that node; its request id (never 0).
  uint32_t Add(UserId uid, uint32_t node, int64_t nowMs);
  // The nodes of the requests older than kTimeoutMs, which are forgotten.
  std::vector<uint32_t> TakeExpired(int64_t nowMs);
  size_t Count() const;

 private:
  struct Entry {
    uint32_t node = 0;
    int64_t at = 0;
  };
  mutable std::mutex lock_;
  uint32_t lastRequest_ = 0;
  std::map<std::pair<UserId, uint32_t>, Entry> requests_;
};
