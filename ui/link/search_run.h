#pragma once
// SearchRun: one result page's search: its query sent to every search server at once, one worker
// thread per server, each answer merged into one set under the run's data lock. After each
// answer (also after none) the worker calls the notice it was given, with no lock held; the
// page's handler then takes the merged set on its own thread (TakeMerged: a copy the worker made
// after its merge, handed over without copying it on the UI thread). So a worker never waits for
// the UI thread, and a page that closes mid-search (Close) drops the answers still to come
// without waiting for them.
//
// The run owns its workers and joins them when destroyed (a worker ends when its server
// answers or the search library gives up).

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/api/search_exports.h"
#include "ui/link/search_results.h"

class SearchRun {
 public:
  // Runs one server's search (the query's searchAddress names the server) into the set.
  using QueryFunction = std::function<bool(const SearchQuery& query, SearchResultSet* results)>;
  // Called by a worker after its answer was merged; must not wait for the UI thread.
  using Notice = std::function<void()>;

  SearchRun(SearchQuery query, std::vector<std::string> servers, QueryFunction search, Notice notice);
  ~SearchRun();
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;

  // Starts one worker per server; once per run (later calls do nothing).
  void Start();
  // The page is gone: answers still to come are dropped and no notice follows. Returns at once.
  void Close();
  bool Closed() const;
  // A copy of what was merged so far, taken under the data lock.
  SearchResultSet Merged() const;
  // What was merged by the last answer, as the result page shows it (without the map it is read
  // through): the copy the worker made after merging it, moved out. Nothing when no answer was
  // merged since the last take (an earlier notice's take showed this one's merge already).
  std::optional<SearchResultSet> TakeMerged();
  // Workers that have not finished yet.
  int Running() const { return running_.load(); }
  const SearchQuery& Query() const { return query_; }

 private:
  void Work();

  const SearchQuery query_;
  const std::vector<std::string> servers_;
  const QueryFunction search_;
  const Notice notice_;
  // The data lock: the next-server index, the merged set and the closed flag.
  mutable std::mutex lock_;
  size_t nextServer_ = 0;
  SearchResultSet merged_;
  uint64_t merges_ = 0;  // answers merged
  bool closed_ = false;
  // A lock of its own, so that a take never waits for a merge: merged_ after merge number
  // freshMerge_, the latest handed over.
  std::mutex freshLock_;
  std::optional<SearchResultSet> fresh_;
  uint64_t freshMerge_ = 0;
  bool started_ = false;
  std::atomic<int> running_{0};
  std::vector<std::thread> workers_;
};
