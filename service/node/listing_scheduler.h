#pragma once
// The folder listings the node answers for peers, taken in turns that are fair among those who
// ask. A listing is built once on the listing pool (the work that reads the disk) and sends its
// first part from there; its further parts go out half a second apart from one timer thread, so
// no thread waits through the pauses.
//
// At most Limits::underWay listings are under way at once (built or sending parts) and
// Limits::waiting more wait their turn. One asker (a user id with the address its request came
// from; a relayed request has none) has at most askerUnderWay of them under way and askerWaiting
// waiting; one IP address, whatever user ids it names, at most addressUnderWay and addressWaiting
// (relayed requests count for their user id alone). A waiting listing starts, the oldest first,
// once a place is free and neither its asker nor its address has its share under way. A request
// beyond the limits is refused (its caller answers that the node is busy), but asking again for a
// folder the same asker waits for already takes the waiting request's place and keeps its turn:
// that asker has given the older request up, and only the newer is answered.
//
// Lock order: the scheduler's lock, then the pool's (Submit); the pool runs its jobs without its
// lock, and nothing is called back under the scheduler's.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/clock.h"
#include "service/messages/net_address.h"
#include "service/node/answer_pool.h"

// One ReqDir to answer: who asked, what, and where from (all zero when relayed, with version the
// form of the request's datagram). A refused request is answered as a missing folder.
struct DirRequest {
  uint32_t requester = 0;
  std::string sid;
  std::string localPath;
  std::string path;
  bool recursive = false;
  NetAddress address;
  uint8_t version = 0;
  bool refused = false;
};

class ListingScheduler {
 public:
  static constexpr int64_t kPartPauseMs = 500;

  // How many listings may be under way and waiting: in all, of one asker, of one IP address.
  struct Limits {
    size_t underWay = 0;
    size_t waiting = 0;
    size_t askerUnderWay = 0;
    size_t askerWaiting = 0;
    size_t addressUnderWay = 0;
    size_t addressWaiting = 0;
  };

  enum class Admission {
    kStarted,    // under way at once
    kQueued,     // waits its turn
    kReplaced,   // took the place of the asker's waiting request for the same folder
    kFull,       // refused: every place taken
    kOverShare,  // refused: its asker or its address has its share
    kStopped,    // refused: the scheduler stopped
  };

  // The AckDir texts that answer a request, one per part, in order (run on the pool).
  using Build = std::function<std::vector<std::string>(const DirRequest&)>;
  // Sends one of them back to the asker.
  using Send = std::function<void(const DirRequest&, const std::string& text)>;

  // The pool serves the scheduler alone: Stop stops it too. It and the clock must outlive the
  // scheduler.
  ListingScheduler(AnswerPool& pool, platform::Clock& clock, Build build, Send send, Limits limits);
  ~ListingScheduler();
  ListingScheduler(const ListingScheduler&) = delete;
  ListingScheduler& operator=(const ListingScheduler&) = delete;

  Admission Submit(const DirRequest& request);
  // Drops the waiting listings and the parts not yet sent, ends the timer thread and stops the
  // pool (waiting for the listings being built, which send nothing once they are done).
  void Stop();

  // The listings under way and those waiting.
  size_t UnderWay();
  size_t Waiting();

 private:
  // Who asked: user id, IP and port (the last two 0 when relayed).
  using Asker = std::tuple<uint32_t, uint32_t, uint16_t>;
  // What one asker or one address holds.
  struct Held {
    size_t underWay = 0;
    size_t waiting = 0;
  };
  struct Listing {
    DirRequest request;
    Asker asker;
    std::vector<std::string> answers;  // once built
    size_t next = 0;                   // the next answer to send
  };

  static Asker AskerOf(const DirRequest& request);
  static uint32_t AddressOf(const Asker& asker) { return std::get<1>(asker); }

  // With the lock held:
  bool CanStart(const Asker& asker);
  bool CanWait(const Asker& asker);
  void Start(Listing listing);
  void StartWaiting();
  void Finish(uint64_t id);
  // One more (or one less) of the asker's and its address's listings in field.
  void Change(const Asker& asker, size_t Held::*field, bool more);
  void ScheduleNext(uint64_t id);

  // On the pool: builds the listing and sends its first part.
  void Begin(uint64_t id);
  // The timer thread: sends the parts as they come due.
  void RunParts();

  AnswerPool& pool_;
  platform::Clock& clock_;
  const Build build_;
  const Send send_;
  const Limits limits_;

  std::mutex lock_;
  std::condition_variable partsDue_;  // a part was scheduled, or the scheduler stopped
  std::list<Listing> waiting_;        // oldest first
  std::map<uint64_t, Listing> underWay_;
  std::multimap<int64_t, uint64_t> due_;  // clock ms -> the listing whose next part is due then
  std::map<Asker, Held> askers_;
  std::map<uint32_t, Held> addresses_;  // direct requests only
  uint64_t lastId_ = 0;
  bool stopped_ = false;
  std::atomic<bool> running_{true};  // false once stopped: the timer's clock sleep ends
  std::thread parts_;
};
