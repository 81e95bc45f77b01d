#pragma once
// FilePagesPlaceholder: the contents of the peer-folder and search-results pages until the files
// pages bring them. Each pane fills its page with the list colour of the skin and names what it
// stands for (the folder's address, the keyword). The search pane runs its search through the search
// library and lists what it found (names, sizes, sources) without the results list's columns.
//
// Searches run one after the other on one worker ("page-search") that the placeholder owns; a
// result goes back to the UI thread and to its pane when the pane still exists. The destructor
// waits for the search under way (the library ends it at its own time-out).

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>
#include <wx/window.h>

#include "ui/views/file_pages.h"

class CSearchClient;
class SkinContext;

// The search-results pane: the keyword, what the search found, and up to kShownItems files.
class PlaceholderSearchPane : public wxWindow, public SearchResultPane {
 public:
  static constexpr size_t kShownItems = 40;

  // refresh: runs the search again (the page's refresh).
  PlaceholderSearchPane(wxWindow* page, const SkinContext& skin, std::string keyword, std::function<void()> refresh);

  wxWindow* GetWindow() override { return this; }
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override;
  void ReloadSkin() override { wxWindow::Refresh(false); }
  void ShowResults(SearchResultSet results) override;
  void ClearResults() override;

  // Whether a result came since the search started, and what it holds.
  bool HasResults() const { return done_; }
  const SearchResultSet& Results() const { return results_; }
  // The lines the pane shows under its title (GBK).
  std::vector<std::string> Lines() const;

 private:
  void OnPaint(wxPaintEvent& event);

  const SkinContext& skin_;
  const std::string keyword_;
  std::function<void()> refresh_;
  bool done_ = false;
  SearchResultSet results_;
};

class FilePagesPlaceholder : public FilePages {
 public:
  // search: the program's search library client, which runs the search pages' searches.
  FilePagesPlaceholder(const SkinContext& skin, CSearchClient& search);
  ~FilePagesPlaceholder() override;

  DirListPane* MakeDirList(wxWindow* page, const std::string& address) override;
  SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) override;

 private:
  struct Job {
    SearchKey key = 0;
    SearchQuery query;
  };

  // UI thread: queues the search of the pane of key.
  void StartSearch(SearchKey key, const SearchQuery& query);
  void RunSearches();
  // UI thread: hands the result to the pane of key, when it is still there.
  void Deliver(SearchKey key, SearchResultSet results);

  const SkinContext& skin_;
  CSearchClient& search_;
  std::map<SearchKey, PlaceholderSearchPane*> panes_;  // UI thread only; a pane leaves when destroyed
  wxEvtHandler delivery_;                              // results reach the UI thread through it
  // Guard the queue and the stop flag; the worker waits on wake_.
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;  // started with the first search
};
