#pragma once
// SearchRun: one result page's search: its query sent to every search server at once, one worker
// thread per server, each answer merged into one set under the run's data lock. After each
// answer (also after none) the worker calls the notice it was given, with no lock of the data
// held; the page's handler then takes the merged set on its own thread (TakeMerged: a copy the
// worker made after its merge, handed over without copying it on the UI thread). So a worker
// never waits for the UI thread, and a page that closes mid-search (Close) drops the answers
// still to come without waiting for them.
//
// Nobody waits for a worker: closing the run (or destroying it) asks the workers to stop (the
// flag the search function is handed, which the result reader looks at) and lets them go. A
// worker owns what it uses (the run's state is shared with it) and ends by itself when its search
// returns; no notice is called once Close has returned. The search function must therefore hold
// what it touches itself (its own hold on the search library: CSearchClient::DetachedQuery).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/api/search_exports.h"
#include "ui/link/search_results.h"

class SearchRun {
 public:
  // Runs one server's search (the query's searchAddress names the server) into the set; stop
  // reads true once the run is closed, and the search may then end early.
  using QueryFunction =
      std::function<bool(const SearchQuery& query, SearchResultSet* results, const std::atomic<bool>& stop)>;
  // Called by a worker after its answer was merged; must not wait for the UI thread.
  using Notice = std::function<void()>;

  SearchRun(SearchQuery query, std::vector<std::string> servers, QueryFunction search, Notice notice);
  // Closes the run and lets its workers go; returns at once.
  ~SearchRun();
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;

  // Starts one worker per server; once per run (later calls do nothing).
  void Start();
  // The page is gone: answers still to come are dropped and no notice follows once this has
  // returned. Returns without waiting for a search.
  void Close();
  bool Closed() const;
  // A copy of what was merged so far, taken under the data lock.
  SearchResultSet Merged() const;
  // What was merged by the last answer, as the result page shows it (without the map it is read
  // through): the copy the worker made after merging it, moved out. Nothing when no answer was
  // merged since the last take (an earlier notice's take showed this one's merge already).
  std::optional<SearchResultSet> TakeMerged();
  // Workers that have not finished yet.
  int Running() const;
  const SearchQuery& Query() const;

 private:
  struct Shared;
  static void Work(const std::shared_ptr<Shared>& shared);

  const std::shared_ptr<Shared> shared_;
};
