#pragma once
// The user-server client for everything but the log-in: the account requests of the user
// interface and the upload of the user's points changes. Callers only queue a request; one
// worker thread carries them out strictly one at a time in queue order, each over a fresh TCP
// connection carrying one request and one answer, and hands every user-interface outcome to
// AdminServer::SendToUI as "Cmd", "SID" and one outcome element.
//
// Lock order: the queue lock is held only while the queue changes; network work and
// configuration changes run without it. The points lock guards the points state for a whole
// ChgAccount (the worker's, or the forced one at shut-down on another thread); it is never held
// together with the queue lock.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "service/messages/server_host_choice.h"

class NetSocket;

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
  };
  Kind kind = kFindUser;
  std::string sid{};
  std::string text1{};  // name / answer / question / old password / new nickname / reason
  std::string text2{};  // UID text / answer / new password
  std::string text3{};  // e-mail
  uint32_t uid = 0;
  int32_t change = 0;
};

class MPeer2UserSvr {
 public:
  // Starts the worker; when it cannot start, requests are queued but never carried out.
  MPeer2UserSvr();
  // Waits for the request in hand; requests still queued are dropped without an answer.
  virtual ~MPeer2UserSvr();
  MPeer2UserSvr(const MPeer2UserSvr&) = delete;
  MPeer2UserSvr& operator=(const MPeer2UserSvr&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static MPeer2UserSvr* GetInstance();

  // Queue operations: callable from any thread; none touches the network.
  bool QueueFindUser(const std::string& sid, const std::string& name, const std::string& uid,
                     const std::string& email);
  std::string QueueGetPassword(const std::string& sid, uint32_t uid, const std::string& answer);
  std::string QueueGetQuestion(const std::string& sid, uint32_t uid);
  bool QueueUpdateQA(const std::string& sid, const std::string& question, const std::string& answer);
  bool QueueChangeMyPassword(const std::string& sid, const std::string& oldPassword, const std::string& newPassword);
  bool QueueChangeMyName(const std::string& sid, const std::string& newName);
  int QueueChgAccount(int32_t change, const char* reason);
  bool QueueRegister(const std::string& sid);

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
  // The unregistered sum (kept in config.xml under kPendingPointsKey across restarts).
  int32_t UnregisteredSum();
  // Requests queued and not yet taken by the worker.
  size_t QueuedCount();

  static constexpr const char* kPendingPointsKey = "UnregisteredAccount";

 private:
  void Enqueue(std::unique_ptr<UserSvrRequest> request);
  void WorkerThread();
  void Run(const UserSvrRequest& request);

  std::mutex queueLock_;
  std::condition_variable queued_;
  std::deque<std::unique_ptr<UserSvrRequest>> queue_;
  bool running_ = false;
  std::thread worker_;

  std::mutex pointsLock_;
  int32_t unregisteredSum_ = 0;
  uint32_t keyTime_ = 0;
  int64_t lastUploadAttempt_ = 0;  // seconds since 1970; 0 before the first attempt
  ServerHostChoice hosts_;
};

// The instance every part of the service uses; set by start-up.
extern MPeer2UserSvr* g_peer2UserSvr;
