/*
 * Keeps one registered receiver per folder listing under way, and passes each answer or busy
 * notice to the owner's callback with the request's id.
 */
#include "ui/files/listing_receivers.h"

ListingReceivers::ListingReceivers(BridgeBinding& bridge, AnswerRegistry& answers)
    : bridge_(bridge), answers_(answers) {}

ListingReceivers::~ListingReceivers() = default;

// The answer may end this request (Forget) while it is handled: nothing of it is touched after.
void ListingReceivers::Request::OnDirList(std::string reply) {
  ListingReceivers& owner = owner_;
  const uint32_t id = ticket.Id();
  if (owner.answer_) owner.answer_(id, std::move(reply));
}

void ListingReceivers::Request::OnDirListBusy(const std::string&) {
  ListingReceivers& owner = owner_;
  const uint32_t id = ticket.Id();
  if (owner.busy_) owner.busy_(id);
}

uint32_t ListingReceivers::RequestListing(UserId ownUid, UserId peerUid, const std::string& path) {
  auto request = std::make_unique<Request>(*this);
  request->ticket = answers_.Register(*request);
  const uint32_t id = request->ticket.Id();
  // Only a request the bridge has accepted is kept. On failure the local object goes at return,
  // its ticket with it, and the caller gets 0, which is therefore not a valid id.
  if (id == 0 || !bridge_.BridgeReqDir(id, ownUid, peerUid, path, false)) return 0;
  live_[id] = std::move(request);
  return id;
}

void ListingReceivers::Forget(uint32_t requestId) { live_.erase(requestId); }
