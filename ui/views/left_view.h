#pragma once
// CLeftView: the left pane of the main window. A column of four picture buttons along its left
// edge chooses which of its four pages shows beside it: friends, share, personal information
// and history (the LeftPageFactory of its context builds them). Other windows reach the pages
// through it. A press near the main window's left edge resizes the window.

#include <cstdint>
#include <string>

#include "common/user_id.h"
#include "ui/skin/left_button_bar.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/views/left_pages.h"
#include "ui/views/skin_view.h"

class CLeftView : public SkinView {
 public:
  static constexpr int kPageCount = 4;
  enum Page : int { kFriends = 0, kShare = 1, kPersonal = 2, kHistory = 3 };

  CLeftView(wxWindow* parent, ViewContext& context);

  // Shows the page (0 to 3), hides the others and selects the page's title button, so the next
  // resize keeps it. An index outside 0 to 3 only hides the pages.
  void ShowPage(int index);
  int GetCurrentPage() const { return current_; }
  LeftPage* GetPage(int index) const;

  void ChangeShareRoot(const std::string& root);
  void AddSharePath(const std::string& name, const std::string& path);
  // The history page with that branch shown, or that history cleared.
  void ShowHistoryBranch(int kind);
  void ClearHistory(int kind);
  // The friends page with its friends built again.
  void ReloadFriends();
  // Forwarded to the friends page.
  wxWindow* FindChatWindow(UserId peer);
  void AddChatWindow(UserId peer, wxWindow* chat);
  void RemoveChatWindow(UserId peer);
  // A chat (kind 0) or friend notice (kind 1) kept until the user opens it.
  void QueuePendingMessage(const std::string& text, int kind);
  std::vector<PendingPeerMessage> TakePendingMessages();

  FriendsPage* GetFriendsPage() const { return friends_; }
  SharePage* GetSharePage() const { return share_; }
  PersonalPage* GetPersonalPage() const { return personal_; }
  HistoryPage* GetHistoryPage() const { return history_; }
  const CLeftButtonBar& TitleBar() const { return titleBar_; }

  void ReloadSkin() override;

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  void CreatePages();
  void AddTitleButtons();
  void PlacePages();
  void ShowSelectedPage();
  void RefreshTitleBar();
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);

  CSkinBitmap leftMargin_, viewBottom_, titleButton_;
  CLeftButtonBar titleBar_;
  FriendsPage* friends_ = nullptr;
  SharePage* share_ = nullptr;
  PersonalPage* personal_ = nullptr;
  HistoryPage* history_ = nullptr;
  int current_ = 0;
  int tooltipButton_ = -1;
};
