/*
 * Runs folder listings through two stages: a pool job builds the answers and sends the first, then
 * one timer thread sends the rest. Submit starts a request, queues it or refuses it by counts kept
 * for each asker and address. Finish gives a place back and lets StartWaiting fill it. Both stages
 * refer to a listing by its id and look it up again after each unlocked step, since Stop may have
 * cleared it.
 */
#include "service/node/listing_scheduler.h"

#include <exception>
#include <utility>

#include "common/log.h"
#include "platform/thread_name.h"

ListingScheduler::ListingScheduler(AnswerPool& pool, platform::Clock& clock, Build build, Send send, Limits limits)
    : pool_(pool), clock_(clock), build_(std::move(build)), send_(std::move(send)), limits_(limits) {}

ListingScheduler::~ListingScheduler() { Stop(); }

ListingScheduler::Asker ListingScheduler::AskerOf(const DirRequest& request) {
  return {request.requester, request.address.HostIp(), request.address.HostPort()};
}

ListingScheduler::Admission ListingScheduler::Submit(const DirRequest& request) {
  const Asker asker = AskerOf(request);
  std::lock_guard<std::mutex> guard(lock_);
  if (stopped_) return Admission::kStopped;
  // Checked before the limits, so a repeated request is accepted even when the queue is full. The
  // entry keeps its position, and no count changes.
  for (Listing& waiting : waiting_) {
    if (waiting.asker == asker && waiting.request.path == request.path) {
      waiting.request = request;
      return Admission::kReplaced;
    }
  }
  // A newcomer may start past the queue without overtaking one that could run: Finish has already
  // tried the waiting listings against the freed place.
  if (CanStart(asker)) {
    Start(Listing{request, asker, {}, 0});
    return Admission::kStarted;
  }
  if (waiting_.size() >= limits_.waiting) return Admission::kFull;
  if (!CanWait(asker)) return Admission::kOverShare;
  waiting_.push_back(Listing{request, asker, {}, 0});
  Change(asker, &Held::waiting, true);
  return Admission::kQueued;
}

bool ListingScheduler::CanStart(const Asker& asker) {
  if (underWay_.size() >= limits_.underWay) return false;
  const auto own = askers_.find(asker);
  if (own != askers_.end() && own->second.underWay >= limits_.askerUnderWay) return false;
  if (AddressOf(asker) == 0) return true;
  const auto address = addresses_.find(AddressOf(asker));
  return address == addresses_.end() || address->second.underWay < limits_.addressUnderWay;
}

bool ListingScheduler::CanWait(const Asker& asker) {
  const auto own = askers_.find(asker);
  if (own != askers_.end() && own->second.waiting >= limits_.askerWaiting) return false;
  if (AddressOf(asker) == 0) return true;
  const auto address = addresses_.find(AddressOf(asker));
  return address == addresses_.end() || address->second.waiting < limits_.addressWaiting;
}

void ListingScheduler::Change(const Asker& asker, size_t Held::*field, bool more) {
  const auto apply = [&](auto& map, const auto& key) {
    Held& held = map[key];
    held.*field = more ? held.*field + 1 : held.*field - 1;
    // Entries that hold nothing are erased, so the maps do not grow with every asker ever seen.
    // Taking one away needs a count above 0, as the counts are unsigned.
    if (held.underWay == 0 && held.waiting == 0) map.erase(key);
  };
  apply(askers_, asker);
  if (AddressOf(asker) != 0) apply(addresses_, AddressOf(asker));
}

void ListingScheduler::Start(Listing listing) {
  const uint64_t id = ++lastId_;
  const Asker asker = listing.asker;
  // Registered before the pool gets the job, because Begin looks the id up and gives up when it is
  // absent.
  underWay_.emplace(id, std::move(listing));
  Change(asker, &Held::underWay, true);
  // The pool has a thread or a queue place for every listing under way.
  if (!pool_.Submit([this, id] { Begin(id); })) Finish(id);
}

void ListingScheduler::StartWaiting() {
  for (auto it = waiting_.begin(); it != waiting_.end() && underWay_.size() < limits_.underWay;) {
    // An asker or address at its share is passed over, not waited for, so one busy asker at the
    // head does not hold up those behind.
    if (!CanStart(it->asker)) {
      ++it;
      continue;
    }
    Listing listing = std::move(*it);
    it = waiting_.erase(it);
    Change(listing.asker, &Held::waiting, false);
    Start(std::move(listing));
  }
}

void ListingScheduler::Finish(uint64_t id) {
  const auto found = underWay_.find(id);
  // After Stop the id is gone, and returning here keeps a late call from lowering counts that were
  // cleared.
  if (found == underWay_.end()) return;
  const Asker asker = found->second.asker;
  underWay_.erase(found);
  Change(asker, &Held::underWay, false);
  if (!stopped_) StartWaiting();
}

void ListingScheduler::ScheduleNext(uint64_t id) {
  due_.emplace(clock_.NowMs() + kPartPauseMs, id);
  if (!parts_.joinable()) parts_ = std::thread([this] { RunParts(); });
  partsDue_.notify_one();
}

void ListingScheduler::Begin(uint64_t id) {
  DirRequest request;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = underWay_.find(id);
    if (stopped_ || found == underWay_.end()) return;
    request = found->second.request;
  }
  // A listing that fails frees its place; the pool logs why.
  struct FinishUnlessKept {
    ListingScheduler& scheduler;
    uint64_t id;
    bool kept = false;
    ~FinishUnlessKept() {
      if (kept) return;
      std::lock_guard<std::mutex> guard(scheduler.lock_);
      scheduler.Finish(id);
    }
  } finish{*this, id};
  std::vector<std::string> answers = build_(request);
  if (answers.empty()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopped_) return;
  }
  send_(request, answers[0]);
  if (answers.size() == 1) return;
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = underWay_.find(id);
  if (stopped_ || found == underWay_.end()) return;
  found->second.answers = std::move(answers);
  // Answer 0 is already sent. With three answers the timer sends 1 and 2, and next reaching 3
  // marks the last.
  found->second.next = 1;
  ScheduleNext(id);
  finish.kept = true;
}

void ListingScheduler::RunParts() {
  platform::NameThisThread("peer-list-part");
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    partsDue_.wait(lock, [this] { return stopped_ || !due_.empty(); });
    if (stopped_) return;
    const auto first = due_.begin();
    const int64_t now = clock_.NowMs();
    if (first->first > now) {
      // Parts are scheduled in the order they come due, so nothing new comes before this one.
      const int64_t wait = first->first - now;
      lock.unlock();
      // Sleeps without the lock so that others can work; Stop ends the sleep through running_ and
      // Wake. The loop then looks at the queue afresh.
      clock_.SleepUntilWoken(wait, running_);
      lock.lock();
      continue;
    }
    const uint64_t id = first->second;
    due_.erase(first);
    const auto found = underWay_.find(id);
    if (found == underWay_.end()) continue;
    Listing& listing = found->second;
    const std::string text = std::move(listing.answers[listing.next++]);
    const bool last = listing.next == listing.answers.size();
    // The request is copied and last worked out before unlocking, since Stop may destroy the
    // listing during the send.
    const DirRequest request = listing.request;
    lock.unlock();
    bool sent = true;
    try {
      send_(request, text);
    } catch (const std::exception& e) {
      LogPrintf("ListingScheduler: a part failed: %s", e.what());
      sent = false;
    }
    lock.lock();
    if (last || !sent) {
      Finish(id);
    } else if (!stopped_) {
      // Not done once stopped: parts_ is empty by then, so ScheduleNext would start a new thread
      // that Stop no longer joins. The pause counts from the end of this send.
      ScheduleNext(id);
    }
  }
}

void ListingScheduler::Stop() {
  std::thread parts;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    running_.store(false);
    waiting_.clear();
    underWay_.clear();
    due_.clear();
    askers_.clear();
    addresses_.clear();
    // The thread is taken out under the lock but joined outside it, because RunParts needs the
    // lock to see stopped_ and leave.
    parts.swap(parts_);
  }
  partsDue_.notify_all();
  clock_.Wake();
  if (parts.joinable()) parts.join();
  pool_.Stop();
}

size_t ListingScheduler::UnderWay() {
  std::lock_guard<std::mutex> guard(lock_);
  // Listings pausing between parts count too. After Stop this is 0, even while a build is still
  // ending.
  return underWay_.size();
}

size_t ListingScheduler::Waiting() {
  std::lock_guard<std::mutex> guard(lock_);
  return waiting_.size();
}
