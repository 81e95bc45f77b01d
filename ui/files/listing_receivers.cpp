#include "ui/files/listing_receivers.h"

#include "ui/link/message_payloads.h"

ListingReceivers::ListingReceivers(BridgeBinding& bridge, const UiMessageTable& messages, const ClosingFlag& closing)
    : bridge_(bridge), messages_(messages), closing_(closing) {}

ListingReceivers::~ListingReceivers() {
  for (platform::HWND handle : live_) platform::DestroyMessageReceiver(handle);
}

uint32_t ListingReceivers::RequestListing(uint32_t ownUid, uint32_t peerUid, const std::string& path) {
  const platform::UINT shown = messages_[UiMessage::OnShowDirList];
  const platform::UINT received = messages_[UiMessage::OnRecvDirList];
  auto handle = std::make_shared<platform::HWND>(0);
  *handle = platform::CreateMessageReceiver(
      [this, shown, received, handle](platform::UINT message, platform::WPARAM, platform::LPARAM lParam) {
        if ((message != shown && message != received) || closing_.IsSet() || !answer_) return platform::LRESULT{0};
        // The text lives for this call only; the answer takes a copy.
        const std::string reply = ReplyTextOf(lParam);
        answer_(*handle, reply);
        return platform::LRESULT{0};
      });
  if (*handle == 0) return 0;
  if (!bridge_.BridgeReqDir(*handle, ownUid, peerUid, path, false)) {
    platform::DestroyMessageReceiver(*handle);
    return 0;
  }
  live_.insert(*handle);
  return *handle;
}

void ListingReceivers::Forget(uint32_t requestId) {
  if (live_.erase(requestId) > 0) platform::DestroyMessageReceiver(requestId);
}
