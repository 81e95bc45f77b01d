#pragma once
// One window's handlers of registered messages, keyed by message number. A number without a
// handler is answered with 0 (default processing), and while the application is closing every
// message is: no handler runs.

#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/window_messages.h"
#include "ui/core/closing_flag.h"

class MessageHandlerTable {
 public:
  using Handler = std::function<platform::LRESULT(platform::WPARAM wParam, platform::LPARAM lParam)>;

  explicit MessageHandlerTable(const ClosingFlag& closing) : closing_(closing) {}

  // Sets (or replaces) the handler of message; a message number of 0 (a name that could not be
  // registered) is ignored.
  void Set(platform::UINT message, Handler handler);
  // The handler's result; 0 while closing or when message has none. The handler may open a
  // modal loop in which this table changes or goes: what runs is held for the call.
  platform::LRESULT Dispatch(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) const;

 private:
  const ClosingFlag& closing_;
  std::unordered_map<platform::UINT, std::shared_ptr<const Handler>> handlers_;
};
