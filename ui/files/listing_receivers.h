#pragma once
// Folder listings asked of peers through the bridge, one registration in the answer registry per
// request: the registration's id is the request's id, which the service sends back as the
// answer's SID, so the main frame's routing of "ListDir" through the registry brings every answer
// to its own request. A forgotten request ends its registration; an answer that still comes finds
// no receiver and is dropped. A peer's answer that it is busy comes to the request's own id too
// (SetBusy). Requests belong to the thread that asks (the UI thread).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/user_id.h"
#include "ui/files/core/directory_downloads.h"
#include "ui/link/answer_registry.h"
#include "ui/link/bridge_binding.h"

class ListingReceivers : public ListingRequests {
 public:
  using Answer = std::function<void(uint32_t requestId, std::string reply)>;
  using Busy = std::function<void(uint32_t requestId)>;

  ListingReceivers(BridgeBinding& bridge, AnswerRegistry& answers);
  ~ListingReceivers() override;
  ListingReceivers(const ListingReceivers&) = delete;
  ListingReceivers& operator=(const ListingReceivers&) = delete;

  // Where the answers go (set once, before the first request).
  void SetAnswer(Answer answer) { answer_ = std::move(answer); }
  // Where the peers' busy answers go (set once, before the first request).
  void SetBusy(Busy busy) { busy_ = std::move(busy); }

  uint32_t RequestListing(UserId ownUid, UserId peerUid, const std::string& path) override;
  void Forget(uint32_t requestId) override;

  size_t LiveCount() const { return live_.size(); }

 private:
  class Request : public AnswerReceiver {
   public:
    explicit Request(ListingReceivers& owner) : owner_(owner) {}
    void OnDirList(std::string reply) override;
    void OnDirListBusy(const std::string& answer) override;
    AnswerRegistry::Ticket ticket;

   private:
    ListingReceivers& owner_;
  };

  BridgeBinding& bridge_;
  AnswerRegistry& answers_;
  Answer answer_;
  Busy busy_;
  std::map<uint32_t, std::unique_ptr<Request>> live_;
};
