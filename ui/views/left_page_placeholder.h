#pragma once
// CLeftPagePlaceholder: a page of the left view until the people and files pages bring the real
// one. It fills its room with the page's skin colour and says, in its middle, that the page is
// not built yet. The commands a user gives the page (a friend group, a history branch or its
// clearing) say so in the program's message box; what the service tells the page is dropped
// with a line in the debug log. The record of open chat windows and of the messages that wait for
// one is real (PeerMessageRecord), as the friends page keeps it: chats reach their windows, and
// waiting messages make the tray blink until the user opens them. LeftPagePlaceholders builds
// the four.

#include <string>
#include <utility>
#include <vector>

#include <wx/window.h>

#include "common/user_id.h"
#include "ui/core/skin_colors.h"
#include "ui/views/left_pages.h"
#include "ui/views/peer_message_record.h"

class CLeftPagePlaceholder : public wxWindow,
                             public FriendsPage,
                             public SharePage,
                             public PersonalPage,
                             public HistoryPage {
 public:
  // colour: the page's entry of the skin colour table; name: the page's name (GBK).
  CLeftPagePlaceholder(wxWindow* parent, ViewContext& context, SkinColorEntry colour, std::string name);

  const std::string& Name() const { return name_; }
  // The open chat windows and the messages waiting for one.
  const PeerMessageRecord& Chats() const { return chats_; }

  wxWindow* GetWindow() override { return this; }
  void ReloadSkin() override { Refresh(false); }

  void RefreshFriends() override {}
  void OnAddGroupCommand() override;
  void ExpandFavorites() override {}
  void ExpandNeighbors() override {}
  void OnFindNeighbor(const std::vector<UserInfoItem>& sites) override;
  void OnFindPublicIPUser(const std::vector<UserInfoItem>& sites) override;
  void OnFindGoodSite(const std::vector<UserInfoItem>& sites) override;
  void OnFindManagerSite(const std::vector<UserInfoItem>& sites) override;
  void OnRequestUserInfo(const std::vector<UserInfoItem>&) override {}
  void OnAckFriend(const FriendInfo&) override {}
  void OnAckDescribe(const DescribeInfo&) override {}
  platform::HWND GetRequestHandle() const override { return 0; }
  wxWindow* FindChatWindow(UserId peer) override { return chats_.FindChatWindow(peer); }
  bool DeliverChatMessage(UserId peer, const std::string& text) override {
    return chats_.DeliverChatMessage(peer, text);
  }
  void AddChatWindow(UserId peer, wxWindow* chat) override { chats_.AddChatWindow(peer, chat); }
  void RemoveChatWindow(UserId peer) override { chats_.RemoveChatWindow(peer); }
  void OnPeerMessage(const std::string& text, int kind) override { chats_.OnPeerMessage(text, kind); }
  std::vector<PendingPeerMessage> PopPendingMessages() override { return chats_.PopPendingMessages(); }

  void SetShareRoot(const std::string&) override {}
  void AddShareFolder(const std::string&, const std::string&) override {}

  void ShowBranch(int kind) override;
  void ClearHistory(int kind) override;

 private:
  void OnPaint(wxPaintEvent& event);
  void SayNotBuilt(const std::string& what);

  ViewContext& context_;
  SkinColorEntry colour_;
  std::string name_;
  PeerMessageRecord chats_;
};

// The four placeholders: "好友", "共享", "个人信息" and "历史纪录".
class LeftPagePlaceholders : public LeftPageFactory {
 public:
  FriendsPage* MakeFriendsPage(wxWindow* parent, ViewContext& context) override;
  SharePage* MakeSharePage(wxWindow* parent, ViewContext& context) override;
  PersonalPage* MakePersonalPage(wxWindow* parent, ViewContext& context) override;
  HistoryPage* MakeHistoryPage(wxWindow* parent, ViewContext& context) override;
};
