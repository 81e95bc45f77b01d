#pragma once
// Folder listings asked of peers through the bridge, one registered receiver per request: the
// receiver's handle is the request's id, which the service sends back as the answer's SID, so
// the main frame's routing of "ListDir" to the asking window ("OnShowDirList") brings every
// answer to its own request. A forgotten request gives its handle up; an answer that still comes
// finds no window and is dropped. Receivers belong to the thread that asks (the UI thread).

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "ui/core/closing_flag.h"
#include "ui/core/directory_downloads.h"
#include "ui/link/bridge_binding.h"
#include "ui/link/ui_message_table.h"

class ListingReceivers : public ListingRequests {
 public:
  using Answer = std::function<void(uint32_t requestId, const std::string& reply)>;

  ListingReceivers(BridgeBinding& bridge, const UiMessageTable& messages, const ClosingFlag& closing);
  ~ListingReceivers() override;
  ListingReceivers(const ListingReceivers&) = delete;
  ListingReceivers& operator=(const ListingReceivers&) = delete;

  // Where the answers go (set once, before the first request).
  void SetAnswer(Answer answer) { answer_ = std::move(answer); }

  uint32_t RequestListing(uint32_t ownUid, uint32_t peerUid, const std::string& path) override;
  void Forget(uint32_t requestId) override;

  size_t LiveCount() const { return live_.size(); }

 private:
  BridgeBinding& bridge_;
  const UiMessageTable& messages_;
  const ClosingFlag& closing_;
  Answer answer_;
  std::set<platform::HWND> live_;
};
