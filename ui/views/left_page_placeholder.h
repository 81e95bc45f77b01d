#pragma once
// CLeftPagePlaceholder: a page of the left view until the people and files pages bring the real
// one. It fills its room with the page's skin colour and answers every call by doing nothing
// (no chat window is open, no message waits).

#include <wx/window.h>

#include "ui/core/skin_colors.h"
#include "ui/views/left_pages.h"

class CLeftPagePlaceholder : public wxWindow,
                             public FriendsPage,
                             public SharePage,
                             public PersonalPage,
                             public HistoryPage {
 public:
  // colour: the page's entry of the skin colour table.
  CLeftPagePlaceholder(wxWindow* parent, ViewContext& context, SkinColorEntry colour);

  wxWindow* GetWindow() override { return this; }
  void ReloadSkin() override { Refresh(false); }

  void RefreshFriends() override {}
  void OnAddGroupCommand() override {}
  void ExpandFavorites() override {}
  void ExpandNeighbors() override {}
  void OnFindNeighbor(const std::vector<UserInfoItem>&) override {}
  void OnFindPublicIPUser(const std::vector<UserInfoItem>&) override {}
  void OnFindGoodSite(const std::vector<UserInfoItem>&) override {}
  void OnFindManagerSite(const std::vector<UserInfoItem>&) override {}
  void OnRequestUserInfo(const std::vector<UserInfoItem>&) override {}
  void OnAckFriend(const FriendInfo&) override {}
  void OnAckDescribe(const DescribeInfo&) override {}
  wxWindow* FindChatWindow(uint32_t) override { return nullptr; }
  void AddChatWindow(uint32_t, wxWindow*) override {}
  void RemoveChatWindow(uint32_t) override {}
  void OnPeerMessage(const std::string&, platform::HWND) override {}
  bool PopPendingMessage(std::string&) override { return false; }

  void SetShareRoot(const std::string&) override {}
  void AddShareFolder(const std::string&, const std::string&) override {}

  void ShowBranch(int) override {}
  void ClearHistory(int) override {}

 private:
  ViewContext& context_;
  SkinColorEntry colour_;
};
