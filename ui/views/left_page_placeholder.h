#pragma once
// CLeftPagePlaceholder: a page of the left view until the people and files pages bring the real
// one. It fills its room with the page's skin colour and says, in its middle, that the page is
// not built yet. The commands a user gives the page (a friend group, a history branch or its
// clearing) say so in the program's message box; what the service tells the page is dropped
// with a line in the debug log, except the messages that wait for a chat window, which it keeps
// and makes the tray blink for, as the friends page does. LeftPagePlaceholders builds the four.

#include <deque>
#include <string>
#include <utility>

#include <wx/window.h>

#include "ui/core/skin_colors.h"
#include "ui/views/left_pages.h"

class CLeftPagePlaceholder : public wxWindow,
                             public FriendsPage,
                             public SharePage,
                             public PersonalPage,
                             public HistoryPage {
 public:
  // colour: the page's entry of the skin colour table; name: the page's name (GBK).
  CLeftPagePlaceholder(wxWindow* parent, ViewContext& context, SkinColorEntry colour, std::string name);

  const std::string& Name() const { return name_; }
  // The messages waiting for a chat window: kind (0 chat, 1 friend notice) and text.
  const std::deque<std::pair<int, std::string>>& PendingMessages() const { return pending_; }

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
  wxWindow* FindChatWindow(uint32_t) override { return nullptr; }
  bool DeliverChatMessage(uint32_t, const std::string&) override { return false; }
  void AddChatWindow(uint32_t, wxWindow*) override {}
  void RemoveChatWindow(uint32_t) override {}
  void OnPeerMessage(const std::string& text, int kind) override;
  bool PopPendingMessage(std::string& message) override;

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
  std::deque<std::pair<int, std::string>> pending_;
};

// The four placeholders: "好友", "共享", "个人信息" and "历史纪录".
class LeftPagePlaceholders : public LeftPageFactory {
 public:
  FriendsPage* MakeFriendsPage(wxWindow* parent, ViewContext& context) override;
  SharePage* MakeSharePage(wxWindow* parent, ViewContext& context) override;
  PersonalPage* MakePersonalPage(wxWindow* parent, ViewContext& context) override;
  HistoryPage* MakeHistoryPage(wxWindow* parent, ViewContext& context) override;
};
