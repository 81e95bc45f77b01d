#include "ui/link/search_run.h"

#include "platform/thread_name.h"
#include "ui/link/search_merge.h"

SearchRun::SearchRun(SearchQuery query, std::vector<std::string> servers, QueryFunction search, Notice notice)
    : query_(std::move(query)), servers_(std::move(servers)), search_(std::move(search)), notice_(std::move(notice)) {}

SearchRun::~SearchRun() {
  Close();
  for (std::thread& worker : workers_) worker.join();
}

void SearchRun::Start() {
  std::lock_guard<std::mutex> hold(lock_);
  if (started_) return;
  started_ = true;
  running_ = static_cast<int>(servers_.size());
  workers_.reserve(servers_.size());
  for (size_t i = 0; i < servers_.size(); ++i) workers_.emplace_back([this] { Work(); });
}

void SearchRun::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  closed_ = true;
}

bool SearchRun::Closed() const {
  std::lock_guard<std::mutex> hold(lock_);
  return closed_;
}

SearchResultSet SearchRun::Merged() const {
  std::lock_guard<std::mutex> hold(lock_);
  return merged_;
}

std::optional<SearchResultSet> SearchRun::TakeMerged() {
  std::optional<SearchResultSet> taken;
  std::lock_guard<std::mutex> hold(freshLock_);
  taken.swap(fresh_);
  return taken;
}

void SearchRun::Work() {
  platform::NameThisThread("result-search");
  SearchQuery query;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (closed_ || nextServer_ >= servers_.size()) {
      --running_;
      return;
    }
    query = query_;
    query.searchAddress = servers_[nextServer_++];
  }
  // The search library is asked without any lock held.
  SearchResultSet answer;
  search_(query, &answer);
  KeepSizeRange(query_, answer);
  bool notify = false;
  std::optional<SearchResultSet> shown;
  uint64_t merge = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!closed_) {
      MergeResults(merged_, answer);
      merge = ++merges_;
      // The page's copy is made here, on the worker, not on the UI thread.
      shown.emplace();
      shown->status = merged_.status;
      shown->message = merged_.message;
      shown->total = merged_.total;
      shown->firstId = merged_.firstId;
      shown->fileCount = merged_.fileCount;
      shown->items = merged_.items;
      notify = true;
    }
  }
  if (shown) {
    // A later merge holds this one: a copy that comes after it (taken or not) is dropped.
    std::lock_guard<std::mutex> hold(freshLock_);
    if (merge > freshMerge_) {
      fresh_.swap(shown);
      freshMerge_ = merge;
    }
  }
  // What was replaced goes here, after the locks.
  shown.reset();
  --running_;
  if (notify && notice_) notice_();
}
