#pragma once
// Answers to the window that asked. A page that asks the service or a peer registers as an
// AnswerReceiver and gets a request id; it sends that id with its requests (the SID of ReqDir,
// RequestUserInfo, FindUser and ReqFileMd5, the window of the broadcast library's GetHisVersion),
// and the answers come back to it by the id: the main frame's routes hand the bridge's answers to
// the registry by their SID (a user search's by the id of the open find-users dialog), and the broadcast library sends
// a peer's version straight to the id, which is a window handle of the registry of live windows. The answers of the
// service's status (the peers served now and the upload queue) carry no id: each goes to every receiver that registered
// for them.
//
// The registry holds receivers weakly: a registration lasts as long as its ticket, which the
// page keeps and which ends with it (and a ticket may outlive the registry). An answer for an id
// that names no live receiver is dropped. A receiver may end its own or another registration, or
// make new ones, while it handles an answer. User-interface thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_messages.h"
#include "ui/core/reply_records.h"
#include "ui/link/broadcast_binding.h"
#include "ui/link/ui_message_table.h"

class AnswerReceiver {
 public:
  virtual ~AnswerReceiver() = default;
  // A peer's folder listing ("ListDir" with the id as SID): the answer text, handed over (a
  // large folder's is megabytes, which a receiver may keep without copying).
  virtual void OnDirList(std::string) {}
  // The peer was too busy to list the folder of this id's request now (its busy answer, whose
  // text names the peer and the folder as a listing does): the request may be made again
  // shortly. Without it, the busy answer is dropped.
  virtual void OnDirListBusy(const std::string&) {}
  // Users' information ("RequestUserInfo").
  virtual void OnUserInfo(const std::vector<UserInfoItem>&) {}
  // The users a search found ("FindUser", "FindUsers"), in answer order: they carry no id and go
  // to the id of the open find-users dialog.
  virtual void OnFoundUsers(const std::vector<UserInfoItem>&) {}
  // A file's digest on a peer ("AckFileMd5"): the answer text.
  virtual void OnFileMd5(const std::string&) {}
  // A peer's program version (the broadcast library's "OnOtherUserMsg").
  virtual void OnPeerVersion(const BrocastPeerInfo&) {}
  // The service's status: kind 0 the peers served now ("GetFtpStatus"), 1 the upload queue
  // ("GetQueueStatus").
  virtual void OnServiceStatus(const std::vector<UploadItem>&, int /*kind*/) {}
};

class AnswerRegistry {
 public:
  // Makes a window handle of the registry of live windows whose messages run the handler on
  // the UI thread (UiThreadDelivery::CreateReceiver); 0 when it cannot.
  using MakeWindow = std::function<platform::HWND(platform::MessageHandler)>;

  // What answers a receiver gets besides those sent to its id.
  enum Subscription : unsigned { kOwnAnswers = 0, kServiceStatus = 1 };

  // A registration: its id while it lasts; destroying or resetting it ends it.
  class Ticket {
   public:
    Ticket() = default;
    Ticket(Ticket&& other) noexcept;
    Ticket& operator=(Ticket&& other) noexcept;
    ~Ticket() { Reset(); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

    // The request id (0 for no registration).
    uint32_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset();

   private:
    friend class AnswerRegistry;
    struct Shared;
    Ticket(std::weak_ptr<Shared> shared, uint32_t id) : shared_(std::move(shared)), id_(id) {}
    std::weak_ptr<Shared> shared_;
    uint32_t id_ = 0;
  };

  AnswerRegistry(const UiMessageTable& messages, MakeWindow makeWindow);
  ~AnswerRegistry();
  AnswerRegistry(const AnswerRegistry&) = delete;
  AnswerRegistry& operator=(const AnswerRegistry&) = delete;

  // Registers the receiver; an empty ticket when no window handle could be made. The receiver
  // must outlive its ticket.
  [[nodiscard]] Ticket Register(AnswerReceiver& receiver, unsigned subscriptions = kOwnAnswers);

  // The answers the main frame's routes hand on, by the SID they carry; true when a live
  // receiver took it.
  bool DeliverDirList(uint32_t id, std::string answer);
  bool DeliverDirListBusy(uint32_t id, const std::string& answer);
  bool DeliverUserInfo(uint32_t id, const std::vector<UserInfoItem>& users);
  bool DeliverFoundUsers(uint32_t id, const std::vector<UserInfoItem>& users);
  bool DeliverFileMd5(uint32_t id, const std::string& answer);
  bool DeliverPeerVersion(uint32_t id, const BrocastPeerInfo& peer);
  // To every receiver registered for the service's status.
  void DeliverServiceStatus(const std::vector<UploadItem>& items, int kind);

  bool IsLive(uint32_t id) const;
  size_t Count() const;

 private:
  using Shared = Ticket::Shared;
  template <typename Call>
  bool Deliver(uint32_t id, Call call);

  const UiMessageTable& messages_;
  const MakeWindow makeWindow_;
  std::shared_ptr<Shared> shared_;
};
