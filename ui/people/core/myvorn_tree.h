#pragma once
// The my-network tree apart from any window: six branches (four lists of sites the service asks
// the central servers for, the user's friends in the groups of the friend file, recommended
// links), each user shown as nick(uid) with his own friend list below when his node opens. It
// builds and fills the branches in a TreeModel, keeps what it knows of each user (PeerNodeInfo),
// sets the tooltips, decides the context menus and carries out their commands, and is the tree's
// drag rules: a friend dragged onto a group moves there in the tree and in the friend file.
//
// Everything it sends, changes in the friend file or asks of the user goes through MyvornLink,
// which the page implements over the bridge, PeopleLink and its dialogs; so the page is driven
// and read without a display. User-interface thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/friend_file.h"
#include "ui/people/core/friend_tree_rules.h"
#include "ui/core/reply_records.h"
#include "ui/core/tree_drag.h"
#include "ui/core/tree_model.h"

// What the tree knows of a user shown in it.
struct PeerNodeInfo {
  UserId uid;
  std::string ip;
  std::string name;
  int32_t faceImage = 0;
  uint16_t level = 0;
};

class MyvornLink {
 public:
  virtual ~MyvornLink() = default;
  // The own user id and level (0 while not logged in).
  virtual UserId OwnUid() const = 0;
  virtual int32_t OwnLevel() const = 0;
  // The clock of the friend-list requests' time-out.
  virtual int64_t NowMs() const = 0;

  // Requests to the service.
  virtual void AskSites(TreeBranch branch) = 0;
  virtual void AskDescription(UserId uid) = 0;
  // The user's friend list, sid naming the request.
  virtual void AskFriendList(uint32_t sid, UserId uid) = 0;
  virtual void AskUserInfo(const std::vector<UserId>& uids) = 0;
  // A large answer about users is put on the nodes a slice at a time, so that the event loop
  // turns between slices: PutUserInfoSlice is to be called once in a later turn.
  virtual void ContinueUserInfo() = 0;

  // The friend file; each edit tells the service once the file took it.
  virtual bool LoadFriendGroups(std::vector<FriendGroup>& groups) = 0;
  virtual bool AddFriend(UserId uid, const std::string& name) = 0;
  virtual bool RemoveFriend(UserId uid) = 0;
  virtual bool AddGroup(const std::string& name) = 0;
  virtual bool DeleteGroup(const std::string& name, bool force) = 0;
  virtual bool RenameGroup(const std::string& oldName, const std::string& newName) = 0;
  virtual bool MoveFriend(UserId uid, const std::string& group) = 0;
  // The recommended links; false when there are none to read.
  virtual bool LoadBookmarks(std::vector<BookmarkGroup>& groups) = 0;

  // The user: boxes, the group dialogs, the windows the commands open.
  virtual void ShowBox(const std::string& caption, const std::string& text) = 0;
  virtual bool Confirm(const std::string& caption, const std::string& text) = 0;
  virtual bool AskGroupName(std::string& name) = 0;
  virtual bool AskNewGroupName(const std::string& oldName, std::string& newName) = 0;
  virtual void RunMassMessage(const std::vector<UserId>& uids) = 0;
  // A user's site (his number as the address row takes it).
  virtual void OpenSite(const std::string& uid) = 0;
  virtual void OpenWebLink(const std::string& link) = 0;
  virtual void OpenHomePage(UserId uid) = 0;
  virtual void OpenChat(const PeerNodeInfo& peer) = 0;
};

class MyvornTree : public TreeModelListener, public TreeDragRules {
 public:
  // Both outlive the tree; the model's listener becomes this.
  MyvornTree(TreeModel& model, MyvornLink& link);
  ~MyvornTree() override;

  // The six roots, each with its first child.
  void BuildTree();
  TreeNodeId FindRootItem(TreeBranch branch) const;
  TreeModel& Model() { return model_; }

  // Site lists of the service's answers.
  void OnSites(TreeBranch branch, const std::vector<UserInfoItem>& sites);
  void OnAckFriend(const FriendInfo& info);
  void OnAckDescribe(const DescribeInfo& info);
  // An answer about users: each one's nodes in the friend branch (as they are when it comes)
  // take his name and tooltip. Up to kUserInfoSlice users go in now; the rest, and answers that
  // come meanwhile (in order, so the newest word on a user stays), one slice per
  // PutUserInfoSlice, which the link is asked for (ContinueUserInfo) while users remain.
  static constexpr size_t kUserInfoSlice = 200;
  void OnRequestUserInfo(const std::vector<UserInfoItem>& users);
  // Puts the next slice in; true while users remain (the link was asked again).
  bool PutUserInfoSlice();
  bool UserInfoPending() const { return nextUser_ < pendingUsers_.size(); }

  // The friend branch from the file; opening: as when its root opens ("查询中" below friends).
  void BuildFriendBranch(bool opening);
  void RefreshFriends() { BuildFriendBranch(false); }
  // The frame's timers: a branch opened once.
  void ExpandSites(TreeBranch branch);
  void ExpandFavorites();
  // The friend-list time-out (every 8 s).
  void CheckFriendListTimeouts(int64_t nowMs);

  // Node tests.
  bool IsUnderMyFriends(TreeNodeId node) const;
  bool IsGroupNode(TreeNodeId node) const;
  TreeNodeId FindGroupNode(const std::string& name) const;
  // Every node below the five user branches whose text names the user, depth first.
  std::vector<TreeNodeId> CollectNodesForUid(UserId uid, bool friendsOnly = false) const;
  PeerNodeInfo GetPeerNodeInfo(UserId uid);
  const std::vector<FriendGroup>& FriendGroups() const { return groups_; }

  // What the tree shows as the node's tooltip.
  std::string ToolTipOf(TreeNodeId node) const;
  // The menu of the selected node, and a command on it.
  FriendTreeMenu MenuForSelection() const;
  void RunCommand(int command);
  // The Delete key on the selected node (as "删除好友" and "删除分组").
  void DeleteSelected();
  // A double click on a node (the tree does not open or close it).
  void Activate(TreeNodeId node);
  void AddGroupCommand();

  // TreeModelListener
  void OnExpansionChanged(TreeModel& model, TreeNodeId node, bool expanded) override;
  // TreeDragRules
  bool CanDrag(const TreeModel& model, TreeNodeId node) override;
  bool CanDropOn(const TreeModel& model, TreeNodeId dragged, TreeNodeId target) override;
  void Drop(TreeModel& model, TreeNodeId dragged, TreeNodeId target) override;

 private:
  TreeNodeId AddPlaceholder(TreeNodeId parent, const std::string& text, TreeNodeId after = kTreeLast);
  TreeNodeId AddUserNode(TreeNodeId parent, const std::string& text, const std::string& placeholder);
  void FillBookmarks();
  void AskGroupFriends(TreeNodeId group);
  void AskFriendListOf(TreeNodeId node);
  void DeleteNode(TreeNodeId node);
  void DeleteFriendOrGroup(TreeNodeId node);
  void AddFriendFromNode(TreeNodeId node);
  void RenameGroupNode(TreeNodeId node);
  std::vector<UserId> ChildIds(TreeNodeId group, std::vector<std::string>* sites = nullptr) const;
  void Collect(TreeNodeId parent, UserId uid, std::vector<TreeNodeId>& out) const;
  // A user of an answer with the nodes that named him when it came.
  struct PendingUser {
    UserInfoItem user;
    std::vector<TreeNodeId> nodes;
  };
  void PutUser(const PendingUser& pending);

  TreeModel& model_;
  MyvornLink& link_;
  bool expanded_[kTreeBranchCount] = {};
  std::map<UserId, PeerNodeInfo> peers_;
  std::vector<FriendGroup> groups_;
  std::vector<BookmarkGroup> bookmarks_;
  FriendListRequests requests_;
  // The users of answers not yet on the nodes, from nextUser_ on.
  std::vector<PendingUser> pendingUsers_;
  size_t nextUser_ = 0;
};
