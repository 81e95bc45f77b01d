/*
 * Public Queue calls pack their arguments into a request record and append it to a queue; the
 * worker takes records from the front and Run unpacks each into the matching operation. The queue
 * and the running flag share one lock, which is released before an operation starts, so callers
 * can go on queuing during a slow exchange. Stopping clears the flag, wakes and joins the worker,
 * and then drops what is left. BookPointsBeforeSwitch is the exception among the callers: it waits
 * for its request, or does the work itself when no worker runs.
 */
#include "service/node/m_peer2_user_svr.h"

#include <chrono>

#include "common/log.h"
#include "common/tagged_text.h"
#include "platform/thread_name.h"

namespace {

// Lets callers name just the fields they use; the others keep their defaults. The names must
// follow the order of declaration in the struct.
std::unique_ptr<UserSvrRequest> MakeRequest(UserSvrRequest request) {
  return std::make_unique<UserSvrRequest>(std::move(request));
}

}  // namespace

// The points state is filled without the points lock, since no other thread can reach it before
// the worker starts.
MPeer2UserSvr::MPeer2UserSvr(ConfigStore& config, UiSink& ui, LoginIdentity& identity, ServerDirectory& directory,
                             const TextCodec& codec, platform::Clock& clock)
    : config_(config), ui_(ui), identity_(identity), directory_(directory), codec_(codec), clock_(clock) {
  // The sum not yet registered with the user server survives a restart, with its user (a file
  // from before the owner was kept: the user it names).
  unregisteredSum_ = config_.GetInt(kPendingPointsKey);
  sumOwner_ = static_cast<uint32_t>(config_.GetInt(kPendingOwnerKey));
  // A stored sum of 40 with owner 0 and "UID" 1001 gets owner 1001; with a sum of 0 the owner
  // stays 0.
  if (sumOwner_ == 0 && unregisteredSum_ != 0) sumOwner_ = static_cast<uint32_t>(config_.GetInt("UID"));
  // The worker needs this lock before it can test running_, so it waits until the start has been
  // settled.
  std::lock_guard<std::mutex> guard(queueLock_);
  running_ = true;
  try {
    worker_ = std::thread([this] { WorkerThread(); });
  } catch (const std::system_error&) {
    running_ = false;
    LogLine("the user-server worker could not start");
  }
}

// The worker uses the members, and destroying a thread that is still joinable would end the
// process.
MPeer2UserSvr::~MPeer2UserSvr() { Stop(); }

void MPeer2UserSvr::Stop() {
  {
    // Without the lock the flag could change between the worker's test and its sleep, and the
    // wake-up would be lost.
    std::lock_guard<std::mutex> guard(queueLock_);
    running_ = false;
  }
  queued_.notify_all();
  // Joined without the queue lock, because the worker must take that lock to see the stop.
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> guard(queueLock_);
  // Destroying a queued booking request destroys its promise, which makes the future ready and
  // releases the waiting caller.
  queue_.clear();
}

void MPeer2UserSvr::Enqueue(std::unique_ptr<UserSvrRequest> request) {
  {
    std::lock_guard<std::mutex> guard(queueLock_);
    queue_.push_back(std::move(request));
  }
  queued_.notify_one();
}

size_t MPeer2UserSvr::QueuedCount() {
  std::lock_guard<std::mutex> guard(queueLock_);
  return queue_.size();
}

// The text slots have no meaning of their own: Run must read them back in the order used here.
void MPeer2UserSvr::QueueFindUser(const std::string& sid, const std::string& name, const std::string& uid,
                                  const std::string& email) {
  Enqueue(MakeRequest({.kind = UserSvrRequest::kFindUser, .sid = sid, .text1 = name, .text2 = uid, .text3 = email}));
}

void MPeer2UserSvr::QueueGetPassword(const std::string& sid, uint32_t uid, const std::string& answer) {
  Enqueue(MakeRequest({.kind = UserSvrRequest::kGetPassword, .sid = sid, .text1 = answer, .uid = uid}));
}

void MPeer2UserSvr::QueueGetQuestion(const std::string& sid, uint32_t uid) {
  Enqueue(MakeRequest({.kind = UserSvrRequest::kGetQuestion, .sid = sid, .uid = uid}));
}

void MPeer2UserSvr::QueueUpdateQA(const std::string& sid, const std::string& question, const std::string& answer) {
  Enqueue(MakeRequest({.kind = UserSvrRequest::kUpdateQA, .sid = sid, .text1 = question, .text2 = answer}));
}

void MPeer2UserSvr::QueueChangeMyPassword(const std::string& sid, const std::string& oldPassword,
                                          const std::string& newPassword) {
  Enqueue(
      MakeRequest({.kind = UserSvrRequest::kChangeMyPassword, .sid = sid, .text1 = oldPassword, .text2 = newPassword}));
}

void MPeer2UserSvr::QueueChangeMyName(const std::string& sid, const std::string& newName) {
  Enqueue(MakeRequest({.kind = UserSvrRequest::kChangeMyName, .sid = sid, .text1 = newName}));
}

// The result is always 0 and says nothing about the outcome. A null reason becomes an empty text,
// since a string cannot be built from null.
int MPeer2UserSvr::QueueChgAccount(int32_t change, const char* reason) {
  Enqueue(MakeRequest({.kind = UserSvrRequest::kChgAccount, .text1 = reason ? reason : "", .change = change}));
  return 0;
}

void MPeer2UserSvr::QueueRegister(const std::string& sid) {
  Enqueue(MakeRequest({.kind = UserSvrRequest::kRegister, .sid = sid}));
}

// Must not be called on the worker thread, which would then wait for itself.
void MPeer2UserSvr::BookPointsBeforeSwitch() {
  std::future<void> booked;
  {
    std::lock_guard<std::mutex> guard(queueLock_);
    // The test and the push share one lock. Otherwise a stop could clear the queue in between, and
    // the wait would never end.
    if (running_) {
      auto done = std::make_shared<std::promise<void>>();
      booked = done->get_future();
      queue_.push_back(MakeRequest({.kind = UserSvrRequest::kBookPoints, .done = std::move(done)}));
    }
  }
  if (booked.valid()) {
    queued_.notify_one();
    // A stop drops the request unanswered, which ends the wait too.
    booked.wait();
    return;
  }
  // No worker carries requests out: the booking runs here.
  ChgAccount(0, "", true);
}

void MPeer2UserSvr::WorkerThread() {
  platform::NameThisThread("user-svr");
  for (;;) {
    std::unique_ptr<UserSvrRequest> request;
    {
      std::unique_lock<std::mutex> guard(queueLock_);
      // Woken by every queued request and by the stop.
      queued_.wait(guard, [this] { return !running_ || !queue_.empty(); });
      // The stop comes before the queue: requests still waiting are not carried out.
      if (!running_) return;
      if (queue_.empty()) continue;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    Run(*request);
  }
}

UserSvrOutcome MPeer2UserSvr::ExchangeWithUserServer(const std::string& request, std::string& answer) {
  const std::string host = config_.GetString("UserSvr");
  const uint16_t port = static_cast<uint16_t>(config_.GetInt("UserSvrPort"));
  return ExchangeWithUserServerAt(host, port, request, answer, clock_);
}

// The outcome is appended as it stands, so it must already be a complete element.
void MPeer2UserSvr::AnswerUserInterface(const std::string& cmd, const std::string& sid, const std::string& outcome,
                                        bool withSid, UiKeeping keeping) {
  std::string text = svcxml::XmlMakeElement("Cmd", cmd);
  if (withSid) text += svcxml::XmlMakeElement("SID", sid);
  ui_.SendToUI(text + outcome, keeping);
}

void MPeer2UserSvr::Run(const UserSvrRequest& r) {
  switch (r.kind) {
    case UserSvrRequest::kFindUser:
      FindUser(r.sid, r.text1, r.text2, r.text3);
      break;
    case UserSvrRequest::kGetPassword:
      GetPassword(r.sid, r.uid, r.text1);
      break;
    case UserSvrRequest::kGetQuestion:
      GetQuestion(r.sid, r.uid);
      break;
    case UserSvrRequest::kUpdateQA:
      UpdateQA(r.sid, r.text1, r.text2);
      break;
    case UserSvrRequest::kChangeMyPassword:
      ChangeMyPassword(r.sid, r.text1, r.text2);
      break;
    case UserSvrRequest::kChangeMyName:
      ChangeMyName(r.sid, r.text1);
      break;
    case UserSvrRequest::kChgAccount:
      ChgAccount(r.change, r.text1, false);
      break;
    case UserSvrRequest::kRegister:
      Register(r.sid);
      break;
    case UserSvrRequest::kBookPoints:
      // A change of 0 adds no points; the call serves only to force the upload. The promise is
      // fulfilled after it returns, so the waiting caller cannot go on too early.
      ChgAccount(0, "", true);
      if (r.done) r.done->set_value();
      break;
  }
}
