#include "ui/files/search_file_pages.h"

#include "ui/files/search_result_page.h"
#include "ui/link/search_merge.h"
#include "ui/views/browse_page.h"

SearchFilePages::SearchFilePages(std::function<ViewContext&()> context) : context_(std::move(context)) {}

SearchFilePages::~SearchFilePages() {
  // Closed before the delivery handler goes: no notice reaches it afterwards.
  runs_.clear();
}

ViewContext& SearchFilePages::ContextOf(wxWindow* page) const {
  auto* browse = dynamic_cast<CBrowsePage*>(page);
  return browse ? browse->Context() : context_();
}

SearchResultPane* SearchFilePages::MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) {
  ViewContext& context = ContextOf(page);
  auto* pane = new CSearchResultPage(page, context, query.keyword, [this, key] { StartSearch(key); });
  queries_[key] = query;
  runs_[key].pane = pane;
  pane->Bind(wxEVT_DESTROY, [this, key, pane](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == pane) Forget(key);
    event.Skip();
  });
  // An advertisement goes with the search for users below level 10.
  if (context.app.selfStatus.level < 10) context.search.RefreshAd(query.keyword);
  StartSearch(key);
  return pane;
}

SearchRun* SearchFilePages::RunOf(SearchKey key) const {
  const auto found = runs_.find(key);
  return found == runs_.end() ? nullptr : found->second.run.get();
}

void SearchFilePages::StartSearch(SearchKey key) {
  const auto found = runs_.find(key);
  if (found == runs_.end()) return;
  Page& page = found->second;
  // The last run's workers end by themselves; its answers are dropped.
  page.run.reset();
  ViewContext& context = ContextOf(page.pane->GetParent());
  // A worker only posts: the page takes the merged set on the UI thread, so no worker ever waits
  // for the UI thread (nor the UI thread for a worker) while a page closes.
  page.run = std::make_unique<SearchRun>(
      queries_[key], SearchServerList(context.app.selfStatus.searchCgi, context.app.searchUrls.keyword),
      context.search.DetachedQuery(), [this, key] { delivery_.CallAfter([this, key] { Deliver(key); }); });
  page.run->Start();
}

void SearchFilePages::Deliver(SearchKey key) {
  const auto found = runs_.find(key);
  if (found == runs_.end() || !found->second.run || !found->second.pane) return;
  // Nothing new when an earlier notice of the run took this answer's merge with its own.
  std::optional<SearchResultSet> merged = found->second.run->TakeMerged();
  if (merged) found->second.pane->ShowResults(std::move(*merged));
}

void SearchFilePages::Forget(SearchKey key) {
  runs_.erase(key);
  queries_.erase(key);
}
