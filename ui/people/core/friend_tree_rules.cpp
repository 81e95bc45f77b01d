/*
 * Works out what the my-network tree shows and offers from plain values: texts, picture numbers,
 * levels and times. A user node names its user by its text, so UserNodeText writes the form that
 * the parsing functions read back, each with its own strictness. A tooltip grows in steps:
 * SiteToolTip or FriendToolTip makes the base, ToolTipWithStatement extends it and
 * DisplayedToolTip decides what is finally shown. ChooseFriendTreeMenu picks the menu whose
 * commands FriendTreeMenuItems lists. The one piece of changing state is the request table of
 * FriendListRequests, kept under its lock.
 */
#include "ui/people/core/friend_tree_rules.h"

#include <array>
#include <cctype>

#include "common/gbk_text.h"
#include "ui/core/user_names.h"

namespace {

// The members are references, so the strings they are bound to have to live as long as the static
// table in Texts.
struct BranchTexts {
  const std::string& root;
  const std::string& tip;
  const std::string& child;
};

// The rows stand in the order of TreeBranch, and the enum value is the index without a range
// check; a new branch needs its row at the same place and a higher kTreeBranchCount.
const BranchTexts& Texts(TreeBranch branch) {
  static const std::array<BranchTexts, kTreeBranchCount> texts{{
      {GBK("邻居站点"), GBK("邻居站点，离您最近的站点，超高速下载"), GBK("正在展开邻居站点")},
      {GBK("独立站点"), GBK(" 独立站点，高的下载成功率 "), GBK("正在展开独立站点")},
      {GBK("优秀站点"), GBK(" 优秀站点,级别大于10级 "), GBK("正在展开优秀站点")},
      {GBK("管理员站点"), GBK(" 管理员站点，可向在线管理员申请解封 "), GBK("正在展开管理员站点")},
      {GBK("我的好友"), GBK("鼠标右键可增加分组，鼠标拖动可在组间移动好友"), GBK("")},
      {GBK("收藏推荐"), GBK("常用的网址收藏夹"), GBK("书签")},
  }};
  return texts[static_cast<size_t>(branch)];
}

// The leading decimal digits of text as a number (0 without any).
uint32_t LeadingNumber(const std::string& text) {
  uint64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checked after each digit, so the 64-bit value cannot overflow itself. 4294967295 is still
    // returned, while 4294967296 gives 0.
    if (value > UINT32_MAX) return 0;
  }
  return static_cast<uint32_t>(value);
}

bool AllDigits(const std::string& text) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Stored levels count from 0 and shown ones from 1: a stored 9 reads as level 10. The sum is made
// as int, so 65535 does not wrap to 0.
std::string LevelText(uint16_t level) { return "[" + std::to_string(level + 1) + GBK("级] "); }

}  // namespace

const std::string& BranchRootText(TreeBranch branch) { return Texts(branch).root; }
const std::string& BranchRootToolTip(TreeBranch branch) { return Texts(branch).tip; }
const std::string& BranchFirstChildText(TreeBranch branch) { return Texts(branch).child; }

bool IsBranchRootText(const std::string& text) {
  for (int i = 0; i < kTreeBranchCount; ++i) {
    if (text == BranchRootText(static_cast<TreeBranch>(i))) return true;
  }
  return false;
}

const std::string& QueryingText() { return GBK("查询中"); }
const std::string& ExpandingText() { return GBK("正在展开中"); }
const std::string& NoFriendsText() { return GBK("没有好友"); }
const std::string& NoBookmarksText() { return GBK("没有推荐"); }

std::string UserNodeText(const std::string& nick, UserId uid) { return nick + "(" + ToString(uid) + ")"; }

// The lenient reading: the last character is dropped whatever it is, and digits count up to the
// first other character. "abc(1234)" gives 1234 and "abc(12x)" gives 12, where UidByParentheses
// gives 0.
UserId ParseUidFromNodeText(const std::string& text) {
  const size_t open = text.rfind('(');
  if (open == std::string::npos) return UserId();
  std::string rest = text.substr(open + 1);
  if (!rest.empty()) rest.pop_back();
  return UserId{LeadingNumber(rest)};
}

UserId UidByParentheses(const std::string& text) {
  const size_t open = text.rfind('(');
  const size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return UserId();
  const std::string inside = text.substr(open + 1, close - open - 1);
  // Ten digits are the most a 32-bit number has, so the limit keeps stoull from throwing on a long
  // run; a ten-digit value above the 32-bit range is turned into 0 below.
  if (inside.empty() || inside.size() > 10) return UserId();
  for (char c : inside) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return UserId();
  }
  const uint64_t value = std::stoull(inside);
  return value > UINT32_MAX ? UserId() : UserId{static_cast<uint32_t>(value)};
}

std::string NodeNameOf(const std::string& text) {
  const size_t open = text.rfind('(');
  return open == std::string::npos ? std::string() : text.substr(0, open);
}

// "abc(77)" gives "77". A group name or placeholder without a ")" gives an empty id, which callers
// take as "not a site". The id is not checked for digits.
std::string SiteIdOfNodeText(const std::string& text) {
  const size_t open = text.rfind('(');
  const std::string rest = open == std::string::npos ? text : text.substr(open + 1);
  std::string id;
  bool removed = false;
  for (char c : rest) {
    if (c == ')') {
      removed = true;
      continue;
    }
    id += c;
  }
  return removed ? id : std::string();
}

std::string StateText(uint32_t state, bool trailingBlank) {
  switch (state) {
    case 192:
      return GBK("状态: 离开 (可下载,发离线消息)");
    case 224:
      return GBK("状态: 联机 (可下载,在线聊天)");
    case 160:
      return trailingBlank ? GBK("状态: 未知状态 ") : GBK("状态: 未知状态");
    default:
      return {};
  }
}

std::string SiteToolTip(const UserInfoItem& user, int32_t ownLevel, bool neighbourBranch) {
  std::string tip = StateText(user.state, neighbourBranch) + "\n" + GBK("来源: ") +
                    MaskAddressForLevel(ownLevel, user.ip) + LevelText(user.level);
  if (ownLevel < 9) tip += GBK("(提示：十级以上可以看对方IP全值)");
  return tip;
}

std::string FriendToolTip(const UserInfoItem& user, int32_t ownLevel) {
  const std::string state = StateText(user.state, false);
  // Returns before the address is looked at, so this level gets neither a source line nor the
  // hint.
  if (user.level == 99) return state;
  const std::string address = ownLevel < 9 ? MaskIpLastTwoFields(user.ip) : MaskAddressForLevel(ownLevel, user.ip);
  return state + "\n" + GBK("来源: ") + address + LevelText(user.level) + GBK("(提示：十级以上可以看对方IP全值)");
}

std::string ToolTipWithStatement(const std::string& tip, const std::string& statement) {
  const std::string& hint = GBK("鼠标右键,功能更加丰富");
  const std::string& hintLine = GBK("\r\n(鼠标右键,功能更加丰富..)");
  // Keeps a repeated description answer from adding the same statement twice. An empty statement
  // counts as found in every tip, so it adds at most the hint line.
  if (tip.find(statement) != std::string::npos) {
    return tip.find(hint) != std::string::npos ? tip : tip + hintLine;
  }
  std::string out = tip;
  if (!out.empty()) out += GBK("\r\n宣言: ");
  return out + statement + hintLine;
}

bool HoldsPlaceholderAddress(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    // A whole token of digits and dots, not glued to a letter or another digit run.
    size_t end = i;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    std::string token = text.substr(i, end - i);
    while (!token.empty() && token.back() == '.') token.pop_back();
    if (token == "0.0.0.0") return true;
    const std::string prefix = "204.204.204.";
    if (token.rfind(prefix, 0) == 0 && AllDigits(token.substr(prefix.size()))) return true;
    i = end;
  }
  return false;
}

std::string DisplayedToolTip(const std::string& tip, bool underMyFriends, int image) {
  if (underMyFriends && (image == kGroupImage || image == kPlaceholderImage)) return {};
  if (HoldsPlaceholderAddress(tip)) return GBK("无法获取ip");
  return tip;
}

int FaceImageOf(int32_t face) { return face < 0 || face > kFaceImageLast ? 0 : face; }

bool IsOpenableLink(const std::string& link) { return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0; }

// The order of the tests matters. User nodes may show a face picture instead of kUserImage, so
// they are recognised by what they are not: no root, no placeholder, no group. A group in the
// friend branch falls through the friend test to kGroup; a site branch's root or a placeholder
// line ends at kNone.
FriendTreeMenu ChooseFriendTreeMenu(const FriendTreeMenuInput& node) {
  if (node.hasNode && (node.image == kBookmarkGroupImage || node.image == kBookmarkImage)) {
    return FriendTreeMenu::kNone;
  }
  const std::string& friends = BranchRootText(TreeBranch::kFriends);
  if (node.hasNode && node.text == BranchRootText(TreeBranch::kFavourites)) return FriendTreeMenu::kNone;
  if (!node.hasNode || node.text == friends) return FriendTreeMenu::kGroups;
  if (!IsBranchRootText(node.text) && node.image != kPlaceholderImage && !node.underMyFriends) {
    return FriendTreeMenu::kSiteUser;
  }
  if (node.underMyFriends && node.image != kPlaceholderImage && node.image != kGroupImage) {
    return FriendTreeMenu::kFriend;
  }
  if (node.isGroup || node.image == kGroupImage) return FriendTreeMenu::kGroup;
  return FriendTreeMenu::kNone;
}

std::vector<std::pair<int, std::string>> FriendTreeMenuItems(FriendTreeMenu menu) {
  std::vector<std::pair<int, std::string>> items;
  switch (menu) {
    case FriendTreeMenu::kNone:
      break;
    case FriendTreeMenu::kGroups:
      items = {{kCmdAddGroup, GBK("添加分组")}};
      break;
    case FriendTreeMenu::kSiteUser:
    case FriendTreeMenu::kFriend:
      items = {{kCmdChat, GBK("聊天")},          {kCmdHomePage, GBK("浏览主页")},     {kCmdBrowseSite, GBK("浏览站点")},
               {kCmdAddFriend, GBK("加为好友")}, {kCmdDeleteFriend, GBK("删除好友")}, {kCmdViewIp, GBK("查看IP")}};
      // Both menus share the six commands above and lose one, so each has five: a site's user
      // cannot be deleted as a friend, and a friend cannot be added again.
      std::erase_if(items, [menu](const auto& item) {
        return item.first == (menu == FriendTreeMenu::kSiteUser ? kCmdDeleteFriend : kCmdAddFriend);
      });
      break;
    case FriendTreeMenu::kGroup:
      items = {{kCmdRenameGroup, GBK("修改组名")},
               {kCmdDeleteGroup, GBK("删除分组")},
               {kCmdBrowseGroupSites, GBK("浏览组内站点")},
               {kCmdMassMessage, GBK("群发消息")}};
      break;
  }
  return items;
}

uint32_t FriendListRequests::Add(UserId uid, uint32_t node, int64_t nowMs) {
  std::lock_guard<std::mutex> hold(lock_);
  // When the counter wraps from 4294967295 to 0 it steps on to 1, because 0 is kept out of the ids
  // given here.
  if (++lastRequest_ == 0) ++lastRequest_;
  requests_[{uid, lastRequest_}] = Entry{node, nowMs};
  return lastRequest_;
}

// A request is taken out here and nowhere else, whether or not an answer came, so the caller has
// to check that the node is still waiting. At exactly 8000 ms a request stays; at 8001 it goes.
std::vector<uint32_t> FriendListRequests::TakeExpired(int64_t nowMs) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<uint32_t> nodes;
  for (auto it = requests_.begin(); it != requests_.end();) {
    if (nowMs - it->second.at > kTimeoutMs) {
      nodes.push_back(it->second.node);
      it = requests_.erase(it);
    } else {
      ++it;
    }
  }
  return nodes;
}

size_t FriendListRequests::Count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_.size();
}
