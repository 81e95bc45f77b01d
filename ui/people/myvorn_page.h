#pragma once
// CMyvornPage: the left pane's my-network page, one tree (CFriendTree) of six branches
// (neighbour, independent, good and administrators' sites, the user's friends in the groups of
// "Doc\Friends.txt", recommended links). MyvornTree decides everything; the page links it to the
// service (the bridge), the friend file (PeopleLink: each edit changes the file, then tells the
// service), the group and mass-message dialogs (FriendDialogs), the other panes (a user's site
// opens in the right pane by his number, a link with the desktop's browser), the chat windows
// and the skin's pop-up menus. It keeps the open chat windows and the messages waiting for one
// (PeerMessageRecord), and asks for user information under a handle of its own, with which the
// main window hands the answers to it.

#include <memory>
#include <string>
#include <vector>

#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "common/user_id.h"
#include "ui/people/core/myvorn_tree.h"
#include "ui/people/friend_dialogs.h"
#include "ui/people/friend_tree.h"
#include "ui/people/people_link.h"
#include "ui/skin/message_window.h"
#include "ui/views/left_pages.h"
#include "ui/views/peer_message_record.h"
#include "ui/views/view_context.h"

class CMyvornPage : public wxWindow, public FriendsPage, public MessageWindow, private MyvornLink {
 public:
  static constexpr int kTimeoutTimerMs = 8000;

  CMyvornPage(wxWindow* parent, ViewContext& context, PeopleLink& link, FriendDialogs& dialogs);
  ~CMyvornPage() override;

  CFriendTree* GetTree() const { return ctrl_; }
  MyvornTree& Tree() { return tree_; }
  // The context menu of the selected node at a screen point; the menu (or null for none).
  class SkinPopupMenu* OpenContextMenu(const wxPoint& at);

  // LeftPage
  wxWindow* GetWindow() override { return this; }
  void ReloadSkin() override;
  // FriendsPage
  void RefreshFriends() override { tree_.RefreshFriends(); }
  void OnAddGroupCommand() override;
  void ExpandFavorites() override { tree_.ExpandFavorites(); }
  void ExpandNeighbors() override { tree_.ExpandSites(TreeBranch::kNeighbours); }
  void OnFindNeighbor(const std::vector<UserInfoItem>& sites) override { OnSites(TreeBranch::kNeighbours, sites); }
  void OnFindPublicIPUser(const std::vector<UserInfoItem>& sites) override { OnSites(TreeBranch::kIndependent, sites); }
  void OnFindGoodSite(const std::vector<UserInfoItem>& sites) override { OnSites(TreeBranch::kGood, sites); }
  void OnFindManagerSite(const std::vector<UserInfoItem>& sites) override { OnSites(TreeBranch::kManagers, sites); }
  void OnRequestUserInfo(const std::vector<UserInfoItem>& users) override { tree_.OnRequestUserInfo(users); }
  void OnAckFriend(const FriendInfo& info) override { tree_.OnAckFriend(info); }
  void OnAckDescribe(const DescribeInfo& info) override { tree_.OnAckDescribe(info); }
  platform::HWND GetRequestHandle() const override { return GetMessageHandle(); }
  wxWindow* FindChatWindow(UserId peer) override { return chats_.FindChatWindow(peer); }
  bool DeliverChatMessage(UserId peer, const std::string& text) override {
    return chats_.DeliverChatMessage(peer, text);
  }
  void AddChatWindow(UserId peer, wxWindow* chat) override { chats_.AddChatWindow(peer, chat); }
  void RemoveChatWindow(UserId peer) override { chats_.RemoveChatWindow(peer); }
  void OnPeerMessage(const std::string& text, int kind) override { chats_.OnPeerMessage(text, kind); }
  std::vector<PendingPeerMessage> PopPendingMessages() override { return chats_.PopPendingMessages(); }

 private:
  // MyvornLink
  UserId OwnUid() const override { return context_.app.selfStatus.uid; }
  int32_t OwnLevel() const override { return context_.app.selfStatus.level; }
  int64_t NowMs() const override { return context_.clock.NowMs(); }
  void AskSites(TreeBranch branch) override;
  void AskDescription(UserId uid) override;
  void AskFriendList(uint32_t sid, UserId uid) override;
  void AskUserInfo(const std::vector<UserId>& uids) override;
  void ContinueUserInfo() override;
  bool LoadFriendGroups(std::vector<FriendGroup>& groups) override { return link_.File().LoadFriendGroups(groups); }
  bool AddFriend(UserId uid, const std::string& name) override { return link_.AddFriend(uid, name, name); }
  bool RemoveFriend(UserId uid) override { return link_.RemoveFriend(uid); }
  bool AddGroup(const std::string& name) override { return link_.AddGroup(name); }
  bool DeleteGroup(const std::string& name, bool force) override { return link_.DeleteGroup(name, force); }
  bool RenameGroup(const std::string& oldName, const std::string& newName) override {
    return link_.RenameGroup(oldName, newName);
  }
  bool MoveFriend(UserId uid, const std::string& group) override { return link_.MoveFriend(uid, group); }
  bool LoadBookmarks(std::vector<BookmarkGroup>& groups) override;
  void ShowBox(const std::string& caption, const std::string& text) override;
  bool Confirm(const std::string& caption, const std::string& text) override;
  bool AskGroupName(std::string& name) override { return dialogs_.RunAddGroup(this, name); }
  bool AskNewGroupName(const std::string& oldName, std::string& newName) override {
    return dialogs_.RunRenameGroup(this, oldName, newName);
  }
  void RunMassMessage(const std::vector<UserId>& uids) override { dialogs_.RunMassMessage(nullptr, uids); }
  void OpenSite(const std::string& uid) override;
  void OpenWebLink(const std::string& link) override;
  void OpenHomePage(UserId uid) override;
  void OpenChat(const PeerNodeInfo& peer) override;

  void LoadPictures();
  // A site list of an answer into its branch (and its ids into the debug log).
  void OnSites(TreeBranch branch, const std::vector<UserInfoItem>& sites);
  void OnRightClick(wxCommandEvent& event);

  ViewContext& context_;
  PeopleLink& link_;
  FriendDialogs& dialogs_;
  std::unique_ptr<wxImageList> images_;
  CFriendTree* ctrl_ = nullptr;
  MyvornTree tree_;
  PeerMessageRecord chats_;
  wxTimer timeout_;
};
