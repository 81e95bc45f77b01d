#pragma once
// The main window's panes as its views reach one another (PaneLinks): each call goes to the pane
// that does it, once the main window has built it.

#include "ui/views/pane_links.h"

class CMainFrame;

class FramePanes : public PaneLinks {
 public:
  explicit FramePanes(CMainFrame& frame) : frame_(frame) {}

  void SetAddressText(const std::string& text) override;
  bool AddressBeingTyped() const override;
  void ShowLeftPage(int page) override;
  void ShowHistoryBranch(int kind) override;
  void ClearHistory(int kind) override;
  void AddFriendGroup() override;
  void AddSharePath(const std::string& name, const std::string& path) override;
  void ChangeShareRoot(const std::string& root) override;
  void StartSearch(const std::string& keyword) override;
  void OpenAddress(const std::string& address) override;
  void GoToAddress(const std::string& address) override;
  void OpenWebPage(const std::string& address) override;
  void ShowTextPage(const std::string& title, const std::string& body) override;
  void ShowSearchPage(SearchQuery query) override;
  void ShowServiceStatus() override;
  void GoBack() override;
  void GoForward() override;
  void RefreshPage() override;
  DownloadPane* Downloads() override;
  FriendsPage* Friends() override;

 private:
  CMainFrame& frame_;
};
