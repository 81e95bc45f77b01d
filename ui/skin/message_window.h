#pragma once
// The part of a program window that receives registered messages: a 32-bit handle in the
// registry of live windows, handed to the libraries and carried as a SID, and the window's
// handlers, which run on the UI thread. A window class derives from its wx base and from this;
// the handle is given up when this part is destroyed, before the wx window itself, so no message
// reaches a window that is being torn down (a send to the handle then gets 0, as for any handle
// of no live window).

#include <memory>

#include "platform/window_messages.h"
#include "ui/core/closing_flag.h"
#include "ui/skin/core/message_handler_table.h"
#include "ui/core/message_inbox.h"
#include "ui/skin/ui_thread_delivery.h"

class MessageWindow {
 public:
  // Made on the UI thread; the handle is 0 when made elsewhere or after the delivery shut down.
  MessageWindow(UiThreadDelivery& delivery, const ClosingFlag& closing);
  // The same for a window whose senders on other threads never wait for the UI thread: what they
  // send is copied by copy and handled at a later turn (UiThreadDelivery::CreateQueuedReceiver).
  MessageWindow(UiThreadDelivery& delivery, const ClosingFlag& closing, MessageCopier copy, MessageInbox::Merge merge);
  virtual ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  platform::HWND GetMessageHandle() const { return handle_; }

 protected:
  // The handler of one registered message; while the program closes none runs.
  void OnMessage(platform::UINT message, MessageHandlerTable::Handler handler);
  // Gives the handle up early (a window that starts to close).
  void ReleaseMessageHandle();

 private:
  MessageHandlerTable handlers_;
  std::shared_ptr<MessageInbox> inbox_;  // a queued receiver's; null for an ordinary one
  platform::HWND handle_ = 0;
};
