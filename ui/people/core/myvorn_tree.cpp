/*
 * Keeps the my-network tree in step with the user's clicks and with the answers of the service.
 * The tree model reports openings and closings to OnExpansionChanged, which asks for data through
 * the link; the On... methods later put the answers into the nodes. Nodes are recognised by their
 * texts and pictures, so the placeholder texts are part of the logic and not mere display. The
 * members peers_, groups_ and bookmarks_ remember what was last loaded or received, and user
 * information goes in by slices from a queue.
 */
#include "ui/people/core/myvorn_tree.h"

#include <algorithm>
#include <unordered_map>

#include "common/gbk_text.h"
#include "ui/core/user_names.h"

namespace {

// The favourites are left out because their nodes are bookmarks: a title such as "abc(123)" would
// otherwise be taken for user 123.
constexpr TreeBranch kUserBranches[] = {TreeBranch::kNeighbours, TreeBranch::kIndependent, TreeBranch::kGood,
                                        TreeBranch::kManagers, TreeBranch::kFriends};

bool IsSiteBranch(TreeBranch branch) {
  return branch == TreeBranch::kNeighbours || branch == TreeBranch::kIndependent || branch == TreeBranch::kGood ||
         branch == TreeBranch::kManagers;
}

}  // namespace

// The object registers itself as the model's listener and its destructor takes that back, so both
// the model and the link have to outlive it.
MyvornTree::MyvornTree(TreeModel& model, MyvornLink& link) : model_(model), link_(link) { model_.SetListener(this); }

MyvornTree::~MyvornTree() { model_.SetListener(nullptr); }

void MyvornTree::BuildTree() {
  for (int i = 0; i < kTreeBranchCount; ++i) {
    const auto branch = static_cast<TreeBranch>(i);
    const TreeNodeId root = model_.Append(kTreeRoot, BranchRootText(branch), kRootImage);
    model_.SetToolTip(root, BranchRootToolTip(branch));
    AddPlaceholder(root, BranchFirstChildText(branch));
  }
}

// The root is looked up by its text at each call and no id is stored, so callers have to be ready
// for kNoNode when the root is gone.
TreeNodeId MyvornTree::FindRootItem(TreeBranch branch) const {
  const std::string& text = BranchRootText(branch);
  for (TreeNodeId node : model_.Children(kTreeRoot)) {
    if (model_.Text(node) == text) return node;
  }
  return kNoNode;
}

TreeNodeId MyvornTree::AddPlaceholder(TreeNodeId parent, const std::string& text, TreeNodeId after) {
  return model_.InsertAfter(parent, after, text, kPlaceholderImage);
}

TreeNodeId MyvornTree::AddUserNode(TreeNodeId parent, const std::string& text, const std::string& placeholder) {
  const TreeNodeId node = model_.Append(parent, text, kUserImage);
  AddPlaceholder(node, placeholder);
  return node;
}

// ---- site branches ----

void MyvornTree::OnSites(TreeBranch branch, const std::vector<UserInfoItem>& sites) {
  TreeNodeId root = FindRootItem(branch);
  if (!root && branch == TreeBranch::kNeighbours) {
    root = model_.Append(kTreeRoot, BranchRootText(branch), kRootImage);
  }
  // An empty answer leaves the branch as it is, with its placeholder or the sites of an earlier
  // answer. Otherwise the new sites replace all the old nodes.
  if (!root || sites.empty()) return;
  model_.DeleteChildren(root);
  for (const UserInfoItem& site : sites) {
    const TreeNodeId node = model_.Append(root, UserNodeText(site.name, site.uid), kUserImage);
    link_.AskDescription(site.uid);
    // This replaces what was known of the user and sets the face back to 0; the description asked
    // for above brings the face again.
    peers_[site.uid] = PeerNodeInfo{site.uid, site.ip, site.name, 0, site.level};
    model_.SetToolTip(node, SiteToolTip(site, link_.OwnLevel(), branch == TreeBranch::kNeighbours));
    AddPlaceholder(node, QueryingText());
  }
}

void MyvornTree::ExpandSites(TreeBranch branch) {
  const TreeNodeId root = FindRootItem(branch);
  const auto index = static_cast<size_t>(branch);
  if (!root || expanded_[index]) return;
  // The quiet opening is meant to go past OnExpansionChanged, which normally flips this flag, so
  // it is set by hand and no sites are asked for. Without it the next click, which closes the
  // branch, would count as an opening.
  expanded_[index] = true;
  model_.Expand(root, TreeNotify::kQuiet);
}

void MyvornTree::ExpandFavorites() {
  const TreeNodeId root = FindRootItem(TreeBranch::kFavourites);
  if (!root || expanded_[static_cast<size_t>(TreeBranch::kFavourites)]) return;
  // Opened as a click would, so the branch fills itself.
  model_.Expand(root, TreeNotify::kTell);
}

// ---- opening and closing ----

void MyvornTree::OnExpansionChanged(TreeModel&, TreeNodeId node, bool) {
  const std::string text = model_.Text(node);
  for (int i = 0; i < kTreeBranchCount; ++i) {
    const auto branch = static_cast<TreeBranch>(i);
    // Both tests are needed: a group deeper in the tree may bear the same text as a root.
    if (model_.Parent(node) != kTreeRoot || text != BranchRootText(branch)) continue;
    bool& flag = expanded_[i];
    // The flag is flipped rather than taken from the event, so it has to agree with the tree
    // whenever a root is opened by other means. Closing a root asks for nothing, and each new
    // opening asks again.
    flag = !flag;
    if (!flag) return;
    if (IsSiteBranch(branch)) {
      link_.AskSites(branch);
    } else if (branch == TreeBranch::kFriends) {
      // Request id 0 marks the user's own list. requests_ never gives out 0, so this request has
      // no time-out and cannot be mixed up with one for another user's list.
      link_.AskFriendList(0, link_.OwnUid());
      BuildFriendBranch(true);
    } else {
      FillBookmarks();
    }
    return;
  }
  if (IsGroupNode(node)) {
    AskGroupFriends(node);
    return;
  }
  AskFriendListOf(node);
}

void MyvornTree::AskFriendListOf(TreeNodeId node) {
  if (!link_.OwnUid().IsSet()) return;
  const UserId uid = ParseUidFromNodeText(model_.Text(node));
  // The request is entered before it is sent, because its id has to go out with it and its
  // time-out runs from here.
  const uint32_t sid = requests_.Add(uid, node, link_.NowMs());
  link_.AskFriendList(sid, uid);
}

void MyvornTree::CheckFriendListTimeouts(int64_t nowMs) {
  for (TreeNodeId node : requests_.TakeExpired(nowMs)) {
    // A node the tree removed meanwhile names nothing any more.
    const TreeNodeId first = model_.FirstChild(node);
    // Answered requests expire too, since OnAckFriend does not take them out of requests_. Their
    // "querying" line is already gone by then, so this text test leaves them alone.
    if (first && model_.Text(first) == QueryingText()) model_.SetText(first, NoFriendsText());
  }
}

// Each call brings one friend of the answering user, who may stand in several branches, so the
// friend is added under every node of that user. The user's own list is passed over because
// BuildFriendBranch takes it from the stored groups.
void MyvornTree::OnAckFriend(const FriendInfo& info) {
  if (info.answeringUid == link_.OwnUid()) return;
  const std::vector<TreeNodeId> owners = CollectNodesForUid(info.answeringUid);
  if (owners.empty()) return;
  for (TreeNodeId owner : owners) {
    const TreeNodeId first = model_.FirstChild(owner);
    // The "no friends" line is accepted as well, so an answer that comes after the time-out still
    // replaces it.
    if (first && (model_.Text(first) == QueryingText() || model_.Text(first) == NoFriendsText())) {
      model_.Delete(first);
    }
    bool shown = false;
    for (TreeNodeId child : model_.Children(owner)) {
      if (ParseUidFromNodeText(model_.Text(child)) == info.uid) shown = true;
    }
    // The friend is already listed under this owner, as after a repeated request, so no second
    // node is made.
    if (shown) continue;
    const TreeNodeId node = model_.Append(owner, UserNodeText(info.name, info.uid), kUserImage);
    peers_[info.uid] =
        PeerNodeInfo{info.uid, info.ip, info.name, info.faceImage, static_cast<uint16_t>(info.level & 0xFFFF)};
    model_.SetToolTip(node, info.ip);
    AddPlaceholder(node, QueryingText());
  }
  link_.AskUserInfo({info.uid});
  link_.AskDescription(info.uid);
}

void MyvornTree::OnAckDescribe(const DescribeInfo& info) {
  const std::vector<TreeNodeId> nodes = CollectNodesForUid(info.uid);
  if (nodes.empty()) return;
  const int face = FaceImageOf(info.faceImage);
  for (TreeNodeId node : nodes) {
    // A face is 0 to 84 and so cannot be mistaken for a root, group or placeholder picture, whose
    // numbers are higher. The node loses kUserImage here, so code that looks for users must not
    // rely on that picture.
    model_.SetImage(node, face);
    PeerNodeInfo& peer = peers_[info.uid];
    peer.uid = info.uid;
    peer.faceImage = face;
    model_.SetToolTip(node, ToolTipWithStatement(model_.ToolTip(node), info.statement));
  }
}

// ---- finding nodes ----

void MyvornTree::Collect(TreeNodeId parent, UserId uid, std::vector<TreeNodeId>& out) const {
  for (TreeNodeId child : model_.Children(parent)) {
    if (UidByParentheses(model_.Text(child)) == uid) out.push_back(child);
    // The search goes on below a match too, because a user can appear again among the friends of a
    // friend.
    Collect(child, uid, out);
  }
}

std::vector<TreeNodeId> MyvornTree::CollectNodesForUid(UserId uid, bool friendsOnly) const {
  std::vector<TreeNodeId> nodes;
  // Nodes that name no user, such as groups and placeholders, read as an unset id; searching for
  // one would return all of them.
  if (!uid.IsSet()) return nodes;
  for (TreeBranch branch : kUserBranches) {
    if (friendsOnly && branch != TreeBranch::kFriends) continue;
    if (const TreeNodeId root = FindRootItem(branch)) Collect(root, uid, nodes);
  }
  return nodes;
}

PeerNodeInfo MyvornTree::GetPeerNodeInfo(UserId uid) {
  // An unknown user gets an entry with nothing but the id, so the caller may receive an empty name
  // and address.
  PeerNodeInfo& peer = peers_[uid];
  peer.uid = uid;
  return peer;
}

bool MyvornTree::IsUnderMyFriends(TreeNodeId node) const {
  const std::string& friends = BranchRootText(TreeBranch::kFriends);
  // The walk starts at the parent, so the root of the friend branch does not count as lying under
  // itself. The node has to exist; callers check that first.
  for (TreeNodeId up = model_.Parent(node); up != kTreeRoot; up = model_.Parent(up)) {
    if (model_.Text(up) == friends) return true;
  }
  return false;
}

bool MyvornTree::IsGroupNode(TreeNodeId node) const {
  // While groups_ is empty no node counts as a group, whatever its picture, so each change to the
  // groups in the tree has to be made in groups_ too.
  if (!model_.Exists(node) || groups_.empty()) return false;
  for (const FriendGroup& group : groups_) {
    if (model_.Text(node) == group.name) return true;
  }
  return IsUnderMyFriends(node) && model_.Image(node) == kGroupImage;
}

TreeNodeId MyvornTree::FindGroupNode(const std::string& name) const {
  const TreeNodeId root = FindRootItem(TreeBranch::kFriends);
  for (TreeNodeId child : model_.Children(root)) {
    if (model_.Text(child) == name) return child;
  }
  return kNoNode;
}

// ---- the friend branch ----

void MyvornTree::BuildFriendBranch(bool opening) {
  const TreeNodeId root = FindRootItem(TreeBranch::kFriends);
  if (!root) return;
  groups_.clear();
  // A failed load returns before the children are deleted, so the nodes already shown stay.
  if (!link_.LoadFriendGroups(groups_)) return;
  if (groups_.empty()) {
    const TreeNodeId first = model_.FirstChild(root);
    if (first && model_.Text(first) == (opening ? QueryingText() : std::string())) {
      model_.SetText(first, NoFriendsText());
    }
    return;
  }
  model_.DeleteChildren(root);
  const std::string& placeholder = opening ? QueryingText() : ExpandingText();
  for (const FriendGroup& group : groups_) {
    // Friends of the default group hang directly under the root without a group node. Its "no
    // friends" line appears just when it is the sole group, since otherwise the other groups fill
    // the branch.
    const bool isDefault = group.name == DefaultFriendGroup();
    TreeNodeId parent = root;
    if (!isDefault) {
      parent = model_.Append(root, group.name, kGroupImage);
      if (group.friends.empty()) AddPlaceholder(parent, NoFriendsText());
    } else if (group.friends.empty() && groups_.size() < 2) {
      AddPlaceholder(root, NoFriendsText());
    }
    std::vector<UserId> uids;
    for (const FriendEntry& entry : group.friends) uids.push_back(entry.uid);
    // One request covers the whole group and goes out before the descriptions: PutUser replaces a
    // node's tooltip, while OnAckDescribe extends the one it finds.
    link_.AskUserInfo(uids);
    for (const FriendEntry& entry : group.friends) {
      AddUserNode(parent, UserNodeText(entry.name, entry.uid), placeholder);
      link_.AskDescription(entry.uid);
    }
  }
}

void MyvornTree::AskGroupFriends(TreeNodeId group) {
  const TreeNodeId first = model_.FirstChild(group);
  // A group that shows just a placeholder has nobody to ask about.
  if (!first || model_.Text(first).empty() || model_.Text(first) == NoFriendsText()) return;
  std::vector<UserId> uids;
  for (TreeNodeId child : model_.Children(group)) uids.push_back(ParseUidFromNodeText(model_.Text(child)));
  link_.AskUserInfo(uids);
  for (const UserId uid : uids) link_.AskDescription(uid);
}

void MyvornTree::OnRequestUserInfo(const std::vector<UserInfoItem>& users) {
  if (users.empty()) return;
  // The nodes are found now, as the branch is when the answer comes (a node that goes before its
  // user's turn takes nothing: ids are not used again).
  std::unordered_map<UserId, std::vector<TreeNodeId>> nodesOf;
  if (users.size() == 1) {
    nodesOf[users.front().uid] = CollectNodesForUid(users.front().uid, true);
  } else if (const TreeNodeId root = FindRootItem(TreeBranch::kFriends)) {
    // One walk of the friend branch finds the nodes of every user of the answer (a whole group's
    // states arrive in one answer).
    std::vector<TreeNodeId> pending(model_.Children(root).rbegin(), model_.Children(root).rend());
    while (!pending.empty()) {
      const TreeNodeId node = pending.back();
      pending.pop_back();
      if (const UserId uid = UidByParentheses(model_.Text(node)); uid.IsSet()) nodesOf[uid].push_back(node);
      // Children go onto the stack in reverse, so nodes are taken off in tree order with a parent
      // before its children, the same order that Collect gives.
      const std::vector<TreeNodeId>& children = model_.Children(node);
      pending.insert(pending.end(), children.rbegin(), children.rend());
    }
  }
  // Asked before the new users are queued, because afterwards the queue would look busy in any
  // case. If slices are already running, the call that ContinueUserInfo arranges reaches the new
  // users; starting here as well would put in an extra slice.
  const bool idle = !UserInfoPending();
  if (idle) {
    pendingUsers_.clear();
    nextUser_ = 0;
  }
  for (const UserInfoItem& user : users) {
    const auto found = nodesOf.find(user.uid);
    // A user without a node is queued as well, since PutUser also refreshes his entry in peers_.
    pendingUsers_.push_back(PendingUser{user, found == nodesOf.end() ? std::vector<TreeNodeId>() : found->second});
  }
  // An answer that comes while an earlier one is still going in waits for its turn behind it.
  if (idle) PutUserInfoSlice();
}

// Puts in at most kUserInfoSlice users and then has the link arrange the next call, so a large
// answer does not hold up the window in one go. It returns true while users remain. The queue is
// cleared just at the end because nextUser_ is an index into it.
bool MyvornTree::PutUserInfoSlice() {
  const size_t end = std::min(pendingUsers_.size(), nextUser_ + kUserInfoSlice);
  for (; nextUser_ < end; ++nextUser_) PutUser(pendingUsers_[nextUser_]);
  if (UserInfoPending()) {
    link_.ContinueUserInfo();
    return true;
  }
  pendingUsers_.clear();
  nextUser_ = 0;
  return false;
}

void MyvornTree::PutUser(const PendingUser& pending) {
  const UserInfoItem& user = pending.user;
  peers_[user.uid] = PeerNodeInfo{user.uid, user.ip, user.name, 0, user.level};
  const std::string tip = FriendToolTip(user, link_.OwnLevel());
  for (TreeNodeId node : pending.nodes) {
    model_.SetToolTip(node, tip);
    // An answer without a name keeps the old text, which holds the nickname and the id that later
    // searches read.
    if (!user.name.empty()) model_.SetText(node, UserNodeText(user.name, user.uid));
  }
}

// ---- bookmarks ----

void MyvornTree::FillBookmarks() {
  const TreeNodeId root = FindRootItem(TreeBranch::kFavourites);
  if (!root) return;
  bookmarks_.clear();
  if (!link_.LoadBookmarks(bookmarks_)) return;
  if (bookmarks_.empty()) {
    const TreeNodeId first = model_.FirstChild(root);
    if (first && model_.Text(first) == QueryingText()) model_.SetText(first, NoBookmarksText());
    return;
  }
  model_.DeleteChildren(root);
  const std::string& favourites = BranchRootText(TreeBranch::kFavourites);
  for (const BookmarkGroup& group : bookmarks_) {
    TreeNodeId parent = root;
    // The group that bears the branch's own name has no node; its entries go directly under the
    // root, as the default group's friends do in the friend branch.
    if (group.name != favourites) {
      parent = model_.Append(root, group.name, kBookmarkGroupImage);
      if (group.entries.empty()) AddPlaceholder(parent, NoBookmarksText());
    } else if (group.entries.empty() && bookmarks_.size() < 2) {
      AddPlaceholder(root, NoBookmarksText());
    }
    for (const BookmarkEntry& entry : group.entries) {
      const TreeNodeId node = model_.Append(parent, entry.title, kBookmarkImage);
      // The tooltip is where the link is kept: Activate reads it back from there on a double
      // click, so a changed tooltip changes what opens.
      model_.SetToolTip(node, entry.link);
    }
  }
}

// ---- tooltips, menus and commands ----

std::string MyvornTree::ToolTipOf(TreeNodeId node) const {
  if (!model_.Exists(node)) return {};
  return DisplayedToolTip(model_.ToolTip(node), IsUnderMyFriends(node), model_.Image(node));
}

FriendTreeMenu MyvornTree::MenuForSelection() const {
  const TreeNodeId node = model_.Selected();
  FriendTreeMenuInput input;
  input.hasNode = model_.Exists(node);
  if (input.hasNode) {
    input.text = model_.Text(node);
    input.image = model_.Image(node);
    input.underMyFriends = IsUnderMyFriends(node);
    input.isGroup = IsGroupNode(node);
  }
  return ChooseFriendTreeMenu(input);
}

std::vector<UserId> MyvornTree::ChildIds(TreeNodeId group, std::vector<std::string>* sites) const {
  std::vector<UserId> uids;
  for (TreeNodeId child : model_.Children(group)) {
    const std::string& text = model_.Text(child);
    if (text.empty() || text == NoFriendsText()) continue;
    const std::string id = SiteIdOfNodeText(text);
    if (id.empty()) continue;
    // Both lists grow together, so the same position in each stands for the same child.
    if (sites) sites->push_back(id);
    uids.push_back(UidByParentheses(text));
  }
  return uids;
}

void MyvornTree::RunCommand(int command) {
  const TreeNodeId node = model_.Selected();
  // Adding a group is handled before the selection is checked, because its menu is also offered
  // when no node is selected.
  if (command == kCmdAddGroup) {
    AddGroupCommand();
    return;
  }
  if (!model_.Exists(node)) return;
  const std::string text = model_.Text(node);
  switch (command) {
    case kCmdChat:
      link_.OpenChat(GetPeerNodeInfo(ParseUidFromNodeText(text)));
      return;
    case kCmdHomePage:
      link_.OpenHomePage(ParseUidFromNodeText(text));
      return;
    case kCmdBrowseSite: {
      if (IsBranchRootText(text)) return;
      const std::string id = SiteIdOfNodeText(text);
      if (!id.empty()) link_.OpenSite(id);
      return;
    }
    case kCmdAddFriend:
      AddFriendFromNode(node);
      return;
    case kCmdDeleteFriend:
      DeleteFriendOrGroup(node);
      return;
    case kCmdViewIp: {
      const PeerNodeInfo peer = GetPeerNodeInfo(ParseUidFromNodeText(text));
      link_.ShowBox(GBK("IP查询结果"), MaskAddressForLevel(link_.OwnLevel(), peer.ip));
      return;
    }
    case kCmdRenameGroup:
      RenameGroupNode(node);
      return;
    case kCmdDeleteGroup:
      DeleteFriendOrGroup(node);
      return;
    case kCmdBrowseGroupSites: {
      std::vector<std::string> sites;
      // The ids are gathered before the first site opens, so the loop no longer depends on the
      // node's children.
      ChildIds(node, &sites);
      for (const std::string& site : sites) link_.OpenSite(site);
      return;
    }
    case kCmdMassMessage: {
      if (model_.Children(node).empty()) {
        link_.ShowBox(GBK("提示"), GBK("组内没有好友!"));
        return;
      }
      link_.RunMassMessage(ChildIds(node));
      return;
    }
    default:
      return;
  }
}

void MyvornTree::AddFriendFromNode(TreeNodeId node) {
  const std::string text = model_.Text(node);
  const UserId uid = ParseUidFromNodeText(text);
  // When the link refuses, the tree stays unchanged, so it does not show a friend who was not
  // added.
  if (!link_.AddFriend(uid, NodeNameOf(text))) return;
  const TreeNodeId root = FindRootItem(TreeBranch::kFriends);
  if (!root) return;
  const TreeNodeId first = model_.FirstChild(root);
  if (first && (model_.Text(first) == QueryingText() || model_.Text(first) == NoFriendsText())) model_.Delete(first);
  AddUserNode(root, text, std::string());
  link_.AskUserInfo({uid});
  link_.AskDescription(uid);
}

void MyvornTree::DeleteNode(TreeNodeId node) {
  // The parent is read first, since the node's id names nothing after the deletion. An emptied
  // parent gets the "no friends" line that the other methods look for by its text.
  const TreeNodeId parent = model_.Parent(node);
  model_.Delete(node);
  if (model_.Children(parent).empty()) AddPlaceholder(parent, NoFriendsText());
}

// Every deletion, the Delete key's too, reaches the service (through the link).
void MyvornTree::DeleteFriendOrGroup(TreeNodeId node) {
  if (!model_.Exists(node) || !IsUnderMyFriends(node)) return;
  if (!IsGroupNode(node)) {
    link_.RemoveFriend(ParseUidFromNodeText(model_.Text(node)));
  } else {
    const TreeNodeId first = model_.FirstChild(node);
    // The question is asked when the group holds something other than the "no friends" line. A
    // refusal returns before the link or the tree is touched.
    if (first && model_.Text(first) != NoFriendsText() &&
        !link_.Confirm(GBK("提示"), GBK("该分组中有好友，真的要删除嘛？"))) {
      return;
    }
    link_.DeleteGroup(model_.Text(node), true);
  }
  // The node goes last, because the calls above read the user id or the group name from its text.
  DeleteNode(node);
}

void MyvornTree::DeleteSelected() { DeleteFriendOrGroup(model_.Selected()); }

void MyvornTree::RenameGroupNode(TreeNodeId node) {
  if (!IsGroupNode(node)) return;
  const std::string oldName = model_.Text(node);
  std::string newName;
  if (!link_.AskNewGroupName(oldName, newName)) return;
  if (!link_.RenameGroup(oldName, newName)) return;
  model_.SetText(node, newName);
  // The loaded list has to follow the new name, as IsGroupNode compares node texts with it.
  for (FriendGroup& group : groups_) {
    if (group.name == oldName) group.name = newName;
  }
}

void MyvornTree::AddGroupCommand() {
  const TreeNodeId root = FindRootItem(TreeBranch::kFriends);
  if (!root) return;
  std::string name;
  if (!link_.AskGroupName(name)) return;
  if (name.empty()) {
    link_.ShowBox(GBK("提示"), GBK("对不起，组名不能为空"));
    return;
  }
  if (FindGroupNode(name)) {
    link_.ShowBox(GBK("提示"), GBK("您已经添加了该分组"));
    return;
  }
  // The file decides first: a name it cannot store adds nothing to the tree.
  if (!link_.AddGroup(name)) return;
  const TreeNodeId first = model_.FirstChild(root);
  if (first && (model_.Text(first) == QueryingText() || model_.Text(first) == NoFriendsText())) model_.Delete(first);
  const TreeNodeId group = model_.InsertAfter(root, kTreeFirst, name, kGroupImage);
  // Without this entry the first group ever added would not be recognised, since IsGroupNode
  // answers false while groups_ is empty.
  groups_.push_back(FriendGroup{name, {}});
  AddPlaceholder(group, NoFriendsText());
}

void MyvornTree::Activate(TreeNodeId node) {
  if (!model_.Exists(node)) return;
  const std::string text = model_.Text(node);
  if (model_.Parent(node) == kTreeRoot && IsBranchRootText(text)) return;
  const std::string id = SiteIdOfNodeText(text);
  if (!id.empty()) link_.OpenSite(id);
  const std::string& link = model_.ToolTip(node);
  if (model_.Image(node) == kBookmarkImage && IsOpenableLink(link)) link_.OpenWebLink(link);
}

// ---- dragging ----

bool MyvornTree::CanDrag(const TreeModel&, TreeNodeId node) {
  return model_.Exists(node) && IsUnderMyFriends(node) && !IsGroupNode(node);
}

bool MyvornTree::CanDropOn(const TreeModel&, TreeNodeId dragged, TreeNodeId target) {
  return IsGroupNode(target) && model_.Text(target) != NoFriendsText() && target != dragged;
}

void MyvornTree::Drop(TreeModel&, TreeNodeId dragged, TreeNodeId target) {
  // The target is tested again here, so the move does not depend on an earlier CanDropOn call
  // still being true.
  if (!CanDropOn(model_, dragged, target)) return;
  model_.Expand(target, TreeNotify::kQuiet);
  // Read before the move, because afterwards the parent would be the target group and the emptied
  // old group would get no "no friends" line.
  const TreeNodeId parent = model_.Parent(dragged);
  const UserId uid = ParseUidFromNodeText(model_.Text(dragged));
  link_.MoveFriend(uid, model_.Text(target));
  model_.Move(dragged, target, kTreeLast);
  if (model_.Children(parent).empty()) AddPlaceholder(parent, NoFriendsText());
  model_.Select(dragged);
  // The friend was put last, so the "no friends" line of a group that was empty is still the first
  // child and can be removed now.
  const TreeNodeId first = model_.FirstChild(target);
  if (first && model_.Text(first) == NoFriendsText()) model_.Delete(first);
}
