#pragma once
// Brings the registered messages that other threads (the bridge's read thread, the broadcast
// library's receive thread, the program's workers) send to the program's windows onto the wx UI
// thread. A send queues the message for the UI thread and waits; the queuing wakes the event
// loop through CallAfter, whose call pumps the queue there, so each handler runs on the UI thread
// while its sender waits. A handler that opens a modal box runs a nested event loop, which keeps
// pumping: the UI stays alive and later messages are handled, while that handler's sender waits
// until the box is closed and the handler returns.
//
// One per UI thread: made, shut down and destroyed there, before the first message window and
// after the last event loop. Shutdown forgets every receiver of the UI thread, so blocked senders get 0 at
// once and later sends to any window handle get 0 without waiting.

#include <atomic>
#include <memory>
#include <thread>

#include <wx/event.h>

#include "platform/window_messages.h"

class UiThreadDelivery {
 public:
  // loop: the object whose event loop runs on this thread (the application).
  explicit UiThreadDelivery(wxEvtHandler& loop);
  ~UiThreadDelivery();
  UiThreadDelivery(const UiThreadDelivery&) = delete;
  UiThreadDelivery& operator=(const UiThreadDelivery&) = delete;

  bool IsUiThread() const { return std::this_thread::get_id() == uiThread_; }
  // A receiver on the UI thread for a window; 0 off the UI thread or after Shutdown.
  platform::HWND CreateReceiver(platform::MessageHandler handler);
  // Stops delivering: no more wake-ups, every receiver of the UI thread forgotten.
  void Shutdown();

 private:
  // Shared with the wake-ups already queued in the event loop, which may run after this object.
  struct Pump {
    std::atomic<bool> scheduled{false};
    std::atomic<bool> open{true};
  };

  void SchedulePump();

  wxEvtHandler& loop_;
  const std::thread::id uiThread_;
  const std::shared_ptr<Pump> pump_;
};
