#pragma once
// Sending several window messages as one hand-over (libvorn_winmsg.so, beside
// window_messages.h): a thread that delivers a batch of answers wakes the receiving thread once
// for all of them instead of once each.

#include <vector>

#include "platform/window_messages.h"

namespace platform {

// One message of SendMessagesA and, once sent, its result.
struct MessageCall {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
};

// Sends each message in order as SendMessageA does and sets its result. Messages in a row for
// receivers of one other thread are handed over together: that thread is woken once for them and
// the caller waits once, until the last of them was handled.
void SendMessagesA(std::vector<MessageCall>& calls);

}  // namespace platform
