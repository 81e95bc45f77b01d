#include "ui/skin/message_window.h"

MessageWindow::MessageWindow(UiThreadDelivery& delivery, const ClosingFlag& closing) : handlers_(closing) {
  handle_ = delivery.CreateReceiver([this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
    return handlers_.Dispatch(message, wParam, lParam);
  });
}

MessageWindow::~MessageWindow() { ReleaseMessageHandle(); }

void MessageWindow::OnMessage(platform::UINT message, MessageHandlerTable::Handler handler) {
  handlers_.Set(message, std::move(handler));
}

void MessageWindow::ReleaseMessageHandle() {
  if (handle_ != 0) platform::DestroyMessageReceiver(handle_);
  handle_ = 0;
}
