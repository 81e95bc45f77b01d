#pragma once
// Turns each answer of the service into one registered window message, sent synchronously with
// SendMessageA to the main window (or, for "AckFileMd5", the file-digest window): routed by the
// answer's "Cmd" word, relayed peer messages ("MSG") by their kind.
//
// wParam is 0 or points to the answer's "SID" as a number; lParam points to the answer text, a
// result text, a one-byte flag or a record of reply_records.h. Both live only during the call.

#include <atomic>
#include <string>
#include <vector>

#include "bridge/bridge_messages.h"
#include "platform/window_messages.h"

// The windows that answers go to and the self-state switch; set through the exports.
struct BridgeWindows {
  std::atomic<platform::HWND> mainWindow{0};
  std::atomic<platform::HWND> fileDigestWindow{0};
  // While false, no "GETSELFSTATUS" is sent and "LOGIN" answers are dropped.
  std::atomic<bool> requestSelfState{true};
};

class ReplyDispatcher {
 public:
  // The fixed lParam text of "ErrCmd".
  static constexpr const char* kUnknownReplyText = "error occurs, result in ftpadminclient_err log";

  ReplyDispatcher(const BridgeMessageIds& ids, const BridgeWindows& windows) : ids_(ids), windows_(windows) {}

  // Delivers one answer text (the frame's payload up to its first zero byte).
  void Deliver(const std::string& answer) const;
  // Delivers answers that came together, in order, handed to the windows' thread at once
  // (platform::SendMessagesA): it is woken once for them, and the caller waits once.
  void DeliverAll(const std::vector<std::string>& answers) const;
  // Sends "ErrCmd" for an answer that no row names.
  void OnUnknownReply(const std::string& answer) const;
  // Sends "SockError" (wParam 0, lParam 0) to the main window.
  void SendSockError() const;

  // The messages of answers being delivered (reply_dispatcher.cpp).
  class Batch;

 private:
  void Add(Batch& batch, const std::string& answer) const;
  void AddRelayed(Batch& batch, const std::string& answer) const;

  const BridgeMessageIds& ids_;
  const BridgeWindows& windows_;
};
