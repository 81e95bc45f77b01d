#pragma once
// How a window of the main window reaches the other panes: the top pane's address row, the left
// pane's pages, the right pane's pages and the download pane. The application builds one over
// the panes of its main window and hands it to every view in its ViewContext, so no view looks
// another up through the main window. A call does nothing while its pane is not there (while
// the main window is being built or torn down).

#include <string>

#include "search/api/search_exports.h"

class DownloadPane;
class FriendsPage;

class PaneLinks {
 public:
  virtual ~PaneLinks() = default;

  // The top pane's address box shows the text (GBK).
  virtual void SetAddressText(const std::string& text) = 0;
  // Whether the user is typing in the address box (it has the keyboard): a text the program puts
  // there of itself, not in answer to the user, waits until he is done.
  virtual bool AddressBeingTyped() const { return false; }

  // The left pane shows page (0 friends, 1 share, 2 personal information, 3 history).
  virtual void ShowLeftPage(int page) = 0;
  // The history page with that branch shown (1 searches, 2 browsing, 3 downloads), or that
  // history cleared (0 all).
  virtual void ShowHistoryBranch(int kind) = 0;
  virtual void ClearHistory(int kind) = 0;
  // The friends page, then its command that adds a friend group.
  virtual void AddFriendGroup() = 0;
  // The share page shown, with a share added under its name or with a new share root.
  virtual void AddSharePath(const std::string& name, const std::string& path) = 0;
  virtual void ChangeShareRoot(const std::string& root) = 0;

  // The right pane: an address by the navigation rule, the address row's go command, a web
  // page, a text page, search results, the service status page, and back, forward and reload of
  // the page shown.
  virtual void OpenAddress(const std::string& address) = 0;
  virtual void GoToAddress(const std::string& address) = 0;
  virtual void OpenWebPage(const std::string& address) = 0;
  virtual void ShowTextPage(const std::string& title, const std::string& body) = 0;
  virtual void ShowSearchPage(SearchQuery query) = 0;
  // The search of a keyword as the top pane's search row runs it.
  virtual void StartSearch(const std::string& keyword) = 0;
  virtual void ShowServiceStatus() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void RefreshPage() = 0;

  // The download pane; null while there is none.
  virtual DownloadPane* Downloads() = 0;
  // The left pane's friends page, which keeps the open chat windows; null while there is none.
  virtual FriendsPage* Friends() { return nullptr; }
};
