/*
 * Keeps waiting downloaders in a deque and hands out admissions from its head. A request either
 * gets its code at once or joins the line; the queue thread then admits the head when the server
 * has room and sends the others their places. The methods that answer peers copy what they need
 * under lock_ and call the node and the server with it released, so the line may change between
 * the copy and the sending.
 */
#include "service/transfer/upload_queue.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "common/log.h"
#include "common/text_numbers.h"
#include "platform/thread_name.h"

namespace {

// Clamps before narrowing, so a length of 200 goes out as 127.
uint32_t Reported(size_t value) { return static_cast<uint32_t>(std::min<size_t>(value, UploadQueue::kMaxReported)); }

}  // namespace

UploadQueue::UploadQueue(UploadAdmissions& server, UploadNode& node, platform::Clock& clock)
    : server_(server), node_(node), clock_(clock) {}

UploadQueue::~UploadQueue() { Stop(); }

// running_ is set before the thread exists because QueueThread tests it first and would end at
// once otherwise. If no thread can be made the flag goes back and a later call may try again.
void UploadQueue::StartThread() {
  if (thread_.joinable()) return;
  running_.store(true);
  try {
    thread_ = std::thread(&UploadQueue::QueueThread, this);
  } catch (const std::system_error&) {
    running_.store(false);
  }
}

// The flag falls before the wake, so a woken thread sees it and leaves. The join means the queue
// thread itself must not call this.
void UploadQueue::Stop() {
  running_.store(false);
  clock_.Wake();
  if (thread_.joinable()) thread_.join();
}

std::string UploadQueue::AdmissionBody(uint32_t length, uint32_t code) {
  return "<QueuePos>0</QueuePos><QueueLen>" + UIntToString(Reported(length)) + "</QueueLen><ValidCode>" +
         UIntToString(code) + "</ValidCode>";
}

std::string UploadQueue::PositionBody(uint32_t position, uint32_t length) {
  return "<QueuePos>" + UIntToString(Reported(position)) + "</QueuePos><QueueLen>" + UIntToString(Reported(length)) +
         "</QueueLen>";
}

size_t UploadQueue::FindFirst(uint32_t uid) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].userId == uid) return i;
  }
  return entries_.size();
}

// Example: level 2 arriving at 10000 has key 8800 and passes a level 0 entry from 9000. The walk
// stops at the first smaller key seen from the tail, so entries moved by hand, which may be out of
// key order, can stop it early.
void UploadQueue::Insert(const QueueEntry& entry) {
  // From the tail towards the head past every entry whose key is not smaller: the new entry goes
  // ahead of equal keys.
  size_t at = entries_.size();
  while (at > 0 && entries_[at - 1].Key() >= entry.Key()) --at;
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

// A user already in line keeps its place and its first level, and is told that place now. A new
// entry gets no answer here; the thread's next ReportPositions gives it one.
void UploadQueue::OnReqQueue(uint32_t uid, const NetAddress& from, int32_t level) {
  if (!server_.IsFull()) {
    LogCountedPrintf("%u in download list", uid);
    const uint32_t code = server_.GetValidCode(uid);
    node_.SendAckQueue(uid, from, AdmissionBody(static_cast<uint32_t>(Size()), code));
    return;
  }
  std::string answer;
  bool inserted = false;
  {
    CriticalSectionGuard guard(lock_);
    const size_t first = FindFirst(uid);
    if (first < entries_.size()) {
      answer = PositionBody(static_cast<uint32_t>(first + 1), static_cast<uint32_t>(entries_.size()));
    } else {
      QueueEntry entry;
      entry.userId = uid;
      // A level outside 0 to 255 gives no advantage: 300 is stored as 0.
      entry.level = level >= 0 && level <= 255 ? static_cast<uint32_t>(level) : 0;
      entry.arrivalTime = static_cast<uint32_t>(clock_.WallSeconds());
      entry.address = from;
      Insert(entry);
      inserted = true;
    }
  }
  if (!answer.empty()) node_.SendAckQueue(uid, from, answer);
  // A relayed request's user is listed where the heartbeat server says it is.
  NetAddress known;
  if (inserted && from.HostIp() == 0 && !node_.FindPeerAddress(uid, known)) node_.LookUpPeer(uid);
}

int UploadQueue::Position(uint32_t uid) {
  CriticalSectionGuard guard(lock_);
  const size_t first = FindFirst(uid);
  return first < entries_.size() ? static_cast<int>(first + 1) : -1;
}

void UploadQueue::Kick(uint32_t uid) {
  CriticalSectionGuard guard(lock_);
  const size_t first = FindFirst(uid);
  if (first < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first));
}

void UploadQueue::RemoveUser(uint32_t uid) {
  CriticalSectionGuard guard(lock_);
  // i is one past the index examined, so the unsigned counter can stop at 0 without wrapping.
  for (size_t i = entries_.size(); i > 0; --i) {
    if (entries_[i - 1].userId == uid) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i - 1));
      return;
    }
  }
}

void UploadQueue::MoveToFront(uint32_t uid) { Move(uid, true); }

void UploadQueue::MoveToBack(uint32_t uid) { Move(uid, false); }

void UploadQueue::Move(uint32_t uid, bool toFront) {
  CriticalSectionGuard guard(lock_);
  const size_t first = FindFirst(uid);
  if (first >= entries_.size()) return;
  // A copy, because the erase destroys the element before it is put back.
  const QueueEntry entry = entries_[first];
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first));
  if (toFront) {
    entries_.push_front(entry);
  } else {
    entries_.push_back(entry);
  }
}

std::vector<UploadStatusItem> UploadQueue::ListEntries() {
  std::vector<QueueEntry> entries;
  {
    CriticalSectionGuard guard(lock_);
    entries.assign(entries_.begin(), entries_.end());
  }
  // The node is asked with the queue lock released (the node holds its own locks when it calls in).
  std::vector<UploadStatusItem> items;
  items.reserve(entries.size());
  for (const QueueEntry& entry : entries) {
    UploadStatusItem item;
    item.userId = entry.userId;
    NetAddress shown = entry.address;
    // Without a record for the user, shown stays the zero address and is listed as such.
    if (shown.HostIp() == 0) node_.FindPeerAddress(entry.userId, shown);
    item.address = NetAddress::ToDottedText(shown);
    item.startTime = entry.arrivalTime;
    item.level = entry.level;
    items.push_back(item);
  }
  return items;
}

size_t UploadQueue::Size() {
  CriticalSectionGuard guard(lock_);
  return entries_.size();
}

// The head leaves the line before its code is sent, so a following ReportPositions no longer gives
// it a place, and the length it is told excludes itself: with three waiting, it hears 2.
bool UploadQueue::AdmitHead() {
  if (server_.IsFull()) return false;
  QueueEntry head;
  size_t left = 0;
  {
    CriticalSectionGuard guard(lock_);
    if (entries_.empty()) return false;
    head = entries_.front();
    entries_.pop_front();
    left = entries_.size();
  }
  const uint32_t code = server_.GetValidCode(head.userId);
  node_.SendAckQueue(head.userId, head.address, AdmissionBody(static_cast<uint32_t>(left), code));
  return true;
}

// Places and length come from one snapshot, so they agree with each other even if the line changes
// while the messages go out.
void UploadQueue::ReportPositions() {
  std::vector<QueueEntry> waiting;
  {
    CriticalSectionGuard guard(lock_);
    waiting.assign(entries_.begin(), entries_.end());
  }
  const uint32_t length = static_cast<uint32_t>(waiting.size());
  for (size_t i = 0; i < waiting.size(); ++i) {
    node_.SendAckQueue(waiting[i].userId, waiting[i].address, PositionBody(static_cast<uint32_t>(i + 1), length));
  }
}

void UploadQueue::QueueThread() {
  platform::NameThisThread("upload-queue");
  while (running_.load()) {
    if (Size() == 0) {
      clock_.SleepUntilWoken(kPassPauseMs, running_);
      continue;
    }
    // At most one peer is admitted per round. After an admission the thread pauses before it
    // reports places, so such a round takes two pauses, about 4 seconds, unless woken.
    if (AdmitHead() && !clock_.SleepUntilWoken(kPassPauseMs, running_)) break;
    ReportPositions();
    clock_.SleepUntilWoken(kPassPauseMs, running_);
  }
}
