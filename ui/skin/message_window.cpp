/*
 * Ties a message handle to a table of handlers: the receiver made by the delivery calls back into
 * handlers_.Dispatch with each message it passes on. The callback captures this, so the handle
 * must be given up before the object goes, which the destructor does.
 */
#include "ui/skin/message_window.h"

#include <utility>

MessageWindow::MessageWindow(UiThreadDelivery& delivery, const ClosingFlag& closing) : handlers_(closing) {
  handle_ = delivery.CreateReceiver([this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
    return handlers_.Dispatch(message, wParam, lParam);
  });
}

MessageWindow::MessageWindow(UiThreadDelivery& delivery, const ClosingFlag& closing, MessageCopier copy,
                             MessageInbox::Merge merge)
    : handlers_(closing), inbox_(std::make_shared<MessageInbox>(std::move(merge))) {
  handle_ = delivery.CreateQueuedReceiver(
      [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
        return handlers_.Dispatch(message, wParam, lParam);
      },
      inbox_, std::move(copy));
}

MessageWindow::~MessageWindow() { ReleaseMessageHandle(); }

void MessageWindow::OnMessage(platform::UINT message, MessageHandlerTable::Handler handler) {
  handlers_.Set(message, std::move(handler));
}

void MessageWindow::ReleaseMessageHandle() {
  // What waits is dropped first: no later turn reaches the window.
  if (inbox_) inbox_->Close();
  // Zeroing the handle afterwards makes a second call harmless, as when a window releases early
  // and the destructor runs later.
  if (handle_ != 0) platform::DestroyMessageReceiver(handle_);
  handle_ = 0;
}
