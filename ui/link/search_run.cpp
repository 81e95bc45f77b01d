#include "ui/link/search_run.h"

#include <mutex>
#include <thread>

#include "platform/thread_name.h"
#include "ui/link/search_merge.h"

struct SearchRun::Shared {
  Shared(SearchQuery query, std::vector<std::string> servers, QueryFunction search, Notice notice)
      : query(std::move(query)), servers(std::move(servers)), search(std::move(search)), notice(std::move(notice)) {}

  const SearchQuery query;
  const std::vector<std::string> servers;
  const QueryFunction search;
  const Notice notice;
  // Set by Close; the workers' searches read it.
  std::atomic<bool> stop{false};
  // The data lock: the next-server index, the merged set and the closed flag.
  mutable std::mutex lock;
  size_t nextServer = 0;
  SearchResultSet merged;
  uint64_t merges = 0;  // answers merged
  bool closed = false;
  bool started = false;
  // A lock of its own, so that a take never waits for a merge: merged after merge number
  // freshMerge, the latest handed over.
  std::mutex freshLock;
  std::optional<SearchResultSet> fresh;
  uint64_t freshMerge = 0;
  // Held while a notice is called and by Close, so that none is called once Close returned.
  std::mutex noticeLock;
  bool noticesOff = false;  // under noticeLock
  std::atomic<int> running{0};
};

SearchRun::SearchRun(SearchQuery query, std::vector<std::string> servers, QueryFunction search, Notice notice)
    : shared_(std::make_shared<Shared>(std::move(query), std::move(servers), std::move(search), std::move(notice))) {}

SearchRun::~SearchRun() { Close(); }

void SearchRun::Start() {
  std::lock_guard<std::mutex> hold(shared_->lock);
  if (shared_->started || shared_->closed) return;
  shared_->started = true;
  shared_->running = static_cast<int>(shared_->servers.size());
  for (size_t i = 0; i < shared_->servers.size(); ++i) std::thread([shared = shared_] { Work(shared); }).detach();
}

void SearchRun::Close() {
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->closed = true;
  }
  shared_->stop = true;
  // Waits only for a notice being posted right now, never for a search.
  std::lock_guard<std::mutex> hold(shared_->noticeLock);
  shared_->noticesOff = true;
}

bool SearchRun::Closed() const {
  std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->closed;
}

SearchResultSet SearchRun::Merged() const {
  std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->merged;
}

std::optional<SearchResultSet> SearchRun::TakeMerged() {
  std::optional<SearchResultSet> taken;
  std::lock_guard<std::mutex> hold(shared_->freshLock);
  taken.swap(shared_->fresh);
  return taken;
}

int SearchRun::Running() const { return shared_->running.load(); }

const SearchQuery& SearchRun::Query() const { return shared_->query; }

void SearchRun::Work(const std::shared_ptr<Shared>& shared) {
  platform::NameThisThread("result-search");
  SearchQuery query;
  {
    std::lock_guard<std::mutex> hold(shared->lock);
    if (shared->closed || shared->nextServer >= shared->servers.size()) {
      --shared->running;
      return;
    }
    query = shared->query;
    query.searchAddress = shared->servers[shared->nextServer++];
  }
  // The search library is asked without any lock held.
  SearchResultSet answer;
  shared->search(query, &answer, shared->stop);
  KeepSizeRange(shared->query, answer);
  std::optional<SearchResultSet> shown;
  uint64_t merge = 0;
  {
    std::lock_guard<std::mutex> hold(shared->lock);
    if (!shared->closed) {
      MergeResults(shared->merged, answer);
      merge = ++shared->merges;
      // The page's copy is made here, on the worker, not on the UI thread.
      const SearchResultSet& merged = shared->merged;
      shown.emplace();
      shown->status = merged.status;
      shown->message = merged.message;
      shown->total = merged.total;
      shown->firstId = merged.firstId;
      shown->fileCount = merged.fileCount;
      shown->items = merged.items;
    }
  }
  const bool notify = shown.has_value();
  if (shown) {
    // A later merge holds this one: a copy that comes after it (taken or not) is dropped.
    std::lock_guard<std::mutex> hold(shared->freshLock);
    if (merge > shared->freshMerge) {
      shared->fresh.swap(shown);
      shared->freshMerge = merge;
    }
  }
  // What was replaced goes here, after the locks.
  shown.reset();
  --shared->running;
  if (!notify || !shared->notice) return;
  std::lock_guard<std::mutex> hold(shared->noticeLock);
  if (!shared->noticesOff) shared->notice();
}
