#pragma once
// Stand-ins for the pages the files and people parts make, for the view tests that build the views
// without those parts: each left page a plain window in the page's skin colour that records what
// it is told, and plain panes for the tab strip's peer-folder and search pages that record what
// they are handed. The program's own pages come from ProgramWindows (ui/app).

#include <string>
#include <utility>
#include <vector>

#include <wx/window.h>

#include "ui/core/skin_colors.h"
#include "ui/skin/skin_context.h"
#include "ui/views/file_pages.h"
#include "ui/views/left_pages.h"
#include "ui/views/skin_view.h"
#include "ui/views/view_context.h"

namespace viewtest {

// One page of the left view; the calls it took, in order ("branch 2", "clear 0", "group", ...).
class StandInLeftPage : public wxWindow, public FriendsPage, public SharePage, public PersonalPage, public HistoryPage {
 public:
  StandInLeftPage(wxWindow* parent, ViewContext& context, SkinColorEntry colour, std::string name)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
        context_(context),
        colour_(colour),
        name_(std::move(name)) {
    ReloadSkin();
  }

  const std::string& Name() const { return name_; }
  std::vector<std::string> calls;

  wxWindow* GetWindow() override { return this; }
  void ReloadSkin() override {
    SetBackgroundColour(ViewColour(context_.skin.Colors()[colour_]));
    Refresh(false);
  }

  void RefreshFriends() override { calls.push_back("refresh friends"); }
  void OnAddGroupCommand() override { calls.push_back("group"); }
  void ExpandFavorites() override {}
  void ExpandNeighbors() override {}
  void OnFindNeighbor(const std::vector<UserInfoItem>&) override {}
  void OnFindPublicIPUser(const std::vector<UserInfoItem>&) override {}
  void OnFindGoodSite(const std::vector<UserInfoItem>&) override {}
  void OnFindManagerSite(const std::vector<UserInfoItem>&) override {}
  void OnRequestUserInfo(const std::vector<UserInfoItem>&) override {}
  void OnAckFriend(const FriendInfo&) override {}
  void OnAckDescribe(const DescribeInfo&) override {}
  platform::HWND GetRequestHandle() const override { return 0; }
  wxWindow* FindChatWindow(UserId) override { return nullptr; }
  bool DeliverChatMessage(UserId, const std::string&) override { return false; }
  void AddChatWindow(UserId, wxWindow*) override {}
  void RemoveChatWindow(UserId) override {}
  void OnPeerMessage(const std::string&, int) override {}
  std::vector<PendingPeerMessage> PopPendingMessages() override { return {}; }

  void SetShareRoot(const std::string& root) override { calls.push_back("root " + root); }
  void AddShareFolder(const std::string& name, const std::string&) override { calls.push_back("share " + name); }

  void ShowBranch(int kind) override { calls.push_back("branch " + std::to_string(kind)); }
  void ClearHistory(int kind) override { calls.push_back("clear " + std::to_string(kind)); }

 private:
  ViewContext& context_;
  SkinColorEntry colour_;
  std::string name_;
};

class StandInLeftPages : public LeftPageFactory {
 public:
  FriendsPage* MakeFriendsPage(wxWindow* parent, ViewContext& context) override {
    return new StandInLeftPage(parent, context, kMyNetworkPageBkColor, "friends");
  }
  SharePage* MakeSharePage(wxWindow* parent, ViewContext& context) override {
    return new StandInLeftPage(parent, context, kSharePageBkColor, "share");
  }
  PersonalPage* MakePersonalPage(wxWindow* parent, ViewContext& context) override {
    return new StandInLeftPage(parent, context, kPersonalPageBkColor, "personal");
  }
  HistoryPage* MakeHistoryPage(wxWindow* parent, ViewContext& context) override {
    return new StandInLeftPage(parent, context, kHistoryPageBkColor, "history");
  }
};

// A pane of a peer-folder or search page: it fills its page and keeps what it was handed.
template <class Pane>
class StandInPane : public wxWindow, public Pane {
 public:
  StandInPane(wxWindow* page, std::string shownTitle)
      : wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize(), wxBORDER_NONE), title(std::move(shownTitle)) {}

  wxWindow* GetWindow() override { return this; }
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override { ++refreshes; }
  void ReloadSkin() override {}

  const std::string title;  // the folder's address or the search's keyword
  int refreshes = 0;
};

class StandInSearchPane : public StandInPane<SearchResultPane> {
 public:
  using StandInPane::StandInPane;
  void ShowResults(SearchResultSet shown) override { results.push_back(std::move(shown)); }
  void ClearResults() override { results.clear(); }
  std::vector<SearchResultSet> results;
};

class StandInFilePages : public FilePages {
 public:
  DirListPane* MakeDirList(wxWindow* page, const std::string& address) override {
    return new StandInPane<DirListPane>(page, address);
  }
  SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey) override {
    return new StandInSearchPane(page, query.keyword);
  }
};

}  // namespace viewtest
