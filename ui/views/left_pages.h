#pragma once
// The four pages of the left view as the rest of the program reaches them: the friends page (the
// tree of friends and sites, the record of open chats and of messages waiting for one), the share
// page, the personal-information page and the history page. The people and files pages
// implement them; the LeftPageFactory the application hands in builds each from the part that
// makes it (ProgramWindows in ui/app).

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "platform/window_messages.h"
#include "ui/views/core/pending_peer_messages.h"
#include "ui/core/reply_records.h"

class wxWindow;
struct ViewContext;

class LeftPage {
 public:
  virtual ~LeftPage() = default;
  // The page's window, a child of the left view.
  virtual wxWindow* GetWindow() = 0;
  // Applies the current skin's colours and pictures and repaints.
  virtual void ReloadSkin() = 0;
};

class FriendsPage : public virtual LeftPage {
 public:
  // The friends branch built again from the friends file, their states asked for.
  virtual void RefreshFriends() = 0;
  // The dialog that names a new friend group.
  virtual void OnAddGroupCommand() = 0;
  virtual void ExpandFavorites() = 0;
  virtual void ExpandNeighbors() = 0;
  // A branch filled with the sites of a parsed answer.
  virtual void OnFindNeighbor(const std::vector<UserInfoItem>& sites) = 0;
  virtual void OnFindPublicIPUser(const std::vector<UserInfoItem>& sites) = 0;
  virtual void OnFindGoodSite(const std::vector<UserInfoItem>& sites) = 0;
  virtual void OnFindManagerSite(const std::vector<UserInfoItem>& sites) = 0;
  // Friend nodes updated from user information; one friend entry; a peer's statement.
  virtual void OnRequestUserInfo(const std::vector<UserInfoItem>& users) = 0;
  virtual void OnAckFriend(const FriendInfo& friendInfo) = 0;
  virtual void OnAckDescribe(const DescribeInfo& describe) = 0;
  // The handle the page asks for user information with (the SID of its requests); the main
  // window hands the answers with it to the page. 0 while the page asks for none.
  virtual platform::HWND GetRequestHandle() const = 0;
  // The open chat windows by peer number (each a ChatWindow, people_opener.h); a window that has
  // been destroyed is no longer found.
  virtual wxWindow* FindChatWindow(UserId peer) = 0;
  // Hands an incoming chat text to the peer's open chat window; false when none is open.
  virtual bool DeliverChatMessage(UserId peer, const std::string& text) = 0;
  virtual void AddChatWindow(UserId peer, wxWindow* chat) = 0;
  virtual void RemoveChatWindow(UserId peer) = 0;
  // An incoming chat (kind 0) or added-as-friend notice (kind 1) whose peer has no chat window:
  // kept until the user opens it, the tray blinking meanwhile.
  virtual void OnPeerMessage(const std::string& text, int kind) = 0;
  // The waiting messages the user opens next (the lowest sender's run of one kind), taken off
  // the queue; empty when none waits.
  virtual std::vector<PendingPeerMessage> PopPendingMessages() = 0;
};

class SharePage : public virtual LeftPage {
 public:
  virtual void SetShareRoot(const std::string& root) = 0;
  virtual void AddShareFolder(const std::string& name, const std::string& path) = 0;
};

class PersonalPage : public virtual LeftPage {};

class HistoryPage : public virtual LeftPage {
 public:
  // 1 searches, 2 browsing, 3 downloads.
  virtual void ShowBranch(int kind) = 0;
  // 0 all, 1 searches, 2 browsing, 3 downloads.
  virtual void ClearHistory(int kind) = 0;
};

// Builds the pages as children of the left view (they go with it).
class LeftPageFactory {
 public:
  virtual ~LeftPageFactory() = default;
  virtual FriendsPage* MakeFriendsPage(wxWindow* parent, ViewContext& context) = 0;
  virtual SharePage* MakeSharePage(wxWindow* parent, ViewContext& context) = 0;
  virtual PersonalPage* MakePersonalPage(wxWindow* parent, ViewContext& context) = 0;
  virtual HistoryPage* MakeHistoryPage(wxWindow* parent, ViewContext& context) = 0;
};
