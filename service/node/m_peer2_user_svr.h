#pragma once
// The user-server client for everything but the log-in: the account requests of the user
// interface and the upload of the user's points changes. Callers only queue a request; one
// worker thread carries them out strictly one at a time in queue order, each over a fresh TCP
// connection carrying one request and one answer, and hands every user-interface outcome to the
// user interface (UiSink) as "Cmd", "SID" and one outcome element.
//
// Lock order: the queue lock is held only while the queue changes; network work and
// configuration changes run without it. The points lock guards the points state for a whole
// ChgAccount (the worker's, or the forced one at shut-down on another thread); it is never held
// together with the queue lock.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "service/foundation/config_store.h"
#include "service/foundation/login_identity.h"
#include "service/foundation/server_directory.h"
#include "service/foundation/ui_sink.h"
#include "service/messages/server_host_choice.h"
#include "service/node/user_server_requests.h"
#include "service/node/user_svr_link.h"

// One queued request: its kind and the fields of that kind (owned copies).
struct UserSvrRequest {
  enum Kind : uint32_t {
    kFindUser = 0,
    kGetPassword = 1,
    kGetQuestion = 2,
    kUpdateQA = 3,
    kChangeMyPassword = 4,
    kChangeMyName = 5,
    kChgAccount = 6,
    kRegister = 7,
    kBookPoints = 8,  // the points not yet registered, before the account changes
  };
  Kind kind = kFindUser;
  std::string sid{};
  std::string text1{};  // name / answer / question / old password / new nickname / reason
  std::string text2{};  // UID text / answer / new password
  std::string text3{};  // e-mail
  uint32_t uid = 0;
  int32_t change = 0;
  std::shared_ptr<std::promise<void>> done{};  // kept when the request has been carried out
};

class MPeer2UserSvr final : public UserServerRequests {
 public:
  // Starts the worker; when it cannot start, requests are queued but never carried out. Answers go
  // to ui; the points change the card held by identity; a refused change, a changed name or
  // password and a new registration log in again through directory. clock dates the points
  // lines, paces their uploads and times the exchanges with the user server. codec encodes a new
  // password.
  MPeer2UserSvr(ConfigStore& config, UiSink& ui, LoginIdentity& identity, ServerDirectory& directory,
                const TextCodec& codec, platform::Clock& clock);
  // Stops.
  ~MPeer2UserSvr() override;
  MPeer2UserSvr(const MPeer2UserSvr&) = delete;
  MPeer2UserSvr& operator=(const MPeer2UserSvr&) = delete;

  // Waits for the request in hand; requests still queued are dropped without an answer.
  void Stop();

  // Queue operations: callable from any thread; none touches the network.
  void QueueFindUser(const std::string& sid, const std::string& name, const std::string& uid,
                     const std::string& email) override;
  void QueueGetPassword(const std::string& sid, uint32_t uid, const std::string& answer) override;
  void QueueGetQuestion(const std::string& sid, uint32_t uid) override;
  void QueueUpdateQA(const std::string& sid, const std::string& question, const std::string& answer) override;
  void QueueChangeMyPassword(const std::string& sid, const std::string& oldPassword,
                             const std::string& newPassword) override;
  void QueueChangeMyName(const std::string& sid, const std::string& newName) override;
  int QueueChgAccount(int32_t change, const char* reason);
  void QueueRegister(const std::string& sid) override;
  // After every request queued before, registers the points not yet registered under the
  // account logged in now; returns once that is done, or the worker stopped.
  void BookPointsBeforeSwitch() override;

  // Request operations (the worker runs them; tests call them directly).
  void FindUser(const std::string& sid, const std::string& name, const std::string& uid, const std::string& email);
  std::string GetQuestion(const std::string& sid, uint32_t uid);
  std::string GetPassword(const std::string& sid, uint32_t uid, const std::string& answer);
  bool UpdateQA(const std::string& sid, const std::string& question, const std::string& answer);
  bool ChangeMyPassword(const std::string& sid, const std::string& oldPassword, const std::string& newPassword);
  bool ChangeMyName(const std::string& sid, const std::string& newName);
  bool Register(const std::string& sid);
  // Applies one points change and uploads the unregistered sum when due (or when forced).
  void ChgAccount(int32_t change, const std::string& reason, bool force);

  // Points, as the rate table converts a raw change (a decrease comes back positive).
  static int32_t ConvertPoints(int32_t change);
  // The unregistered sum (kept in config.xml under kPendingPointsKey across restarts) and the
  // user it was earned as (kPendingOwnerKey).
  int32_t UnregisteredSum();
  uint32_t SumOwner();
  // Requests queued and not yet taken by the worker.
  size_t QueuedCount();

  // Points stay with the account that earned them: when the node's card names another user than
  // the sum's, the sum is set aside for its user (kSetAsideKey: "uid:sum" items joined by ",")
  // and that user's set-aside sum, if any, becomes the sum to register.
  static constexpr const char* kPendingPointsKey = "UnregisteredAccount";
  static constexpr const char* kPendingOwnerKey = "UnregisteredAccountUID";
  static constexpr const char* kSetAsideKey = "UnregisteredAccountAside";

 private:
  void Enqueue(std::unique_ptr<UserSvrRequest> request);
  void WorkerThread();
  void Run(const UserSvrRequest& request);
  // One exchange with the configured user server ("UserSvr", "UserSvrPort").
  UserSvrOutcome ExchangeWithUserServer(const std::string& request, std::string& answer);
  // Hands "Cmd", "SID" (left out when withSid is false) and the outcome element to the user
  // interface.
  void AnswerUserInterface(const std::string& cmd, const std::string& sid, const std::string& outcome,
                           bool withSid = true, UiKeeping keeping = UiKeeping::MayStore);
  // The card and version that identify the user to the server.
  std::string CardAndVersion();
  // Makes the sum the one of the user uid (see kSetAsideKey); under the points lock.
  void FollowAccount(uint32_t uid);
  // The sum and its owner into config.xml; under the points lock.
  void StorePending();

  ConfigStore& config_;
  UiSink& ui_;
  LoginIdentity& identity_;
  ServerDirectory& directory_;
  const TextCodec& codec_;
  platform::Clock& clock_;

  std::mutex queueLock_;
  std::condition_variable queued_;
  std::deque<std::unique_ptr<UserSvrRequest>> queue_;
  bool running_ = false;
  std::thread worker_;

  std::mutex pointsLock_;
  int32_t unregisteredSum_ = 0;
  uint32_t sumOwner_ = 0;  // 0: not known yet
  uint32_t keyTime_ = 0;
  int64_t lastUploadAttempt_ = 0;  // seconds since 1970; 0 before the first attempt
  ServerHostChoice hosts_;
};
