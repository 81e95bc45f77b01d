/*
 * Maps message numbers to shared handlers and runs the matching one unless the application is
 * closing.
 */
#include "ui/skin/core/message_handler_table.h"

void MessageHandlerTable::Set(platform::UINT message, Handler handler) {
  if (message == 0) return;
  handlers_[message] = std::make_shared<const Handler>(std::move(handler));
}

platform::LRESULT MessageHandlerTable::Dispatch(platform::UINT message, platform::WPARAM wParam,
                                                platform::LPARAM lParam) const {
  if (closing_.IsSet()) return 0;
  const auto it = handlers_.find(message);
  if (it == handlers_.end()) return 0;
  // The local copy keeps the callable alive even if it replaces its own entry through Set.
  const std::shared_ptr<const Handler> handler = it->second;
  return (*handler)(wParam, lParam);
}
