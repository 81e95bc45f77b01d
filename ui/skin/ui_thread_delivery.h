#pragma once
// Brings the registered messages that other threads (the bridge's read thread, the broadcast
// library's receive thread, the program's workers) send to the program's windows onto the wx UI
// thread, in one of two ways:
//
// - a window's ordinary receiver (CreateReceiver): a send queues the message for the UI thread
//   and waits; the queuing wakes the event loop through CallAfter, whose call pumps the queue
//   there, so each handler runs on the UI thread while its sender waits;
// - a queued receiver (CreateQueuedReceiver), for a window whose senders must never wait for the
//   UI thread (the main window, which the link to the service and the libraries' threads send
//   to): a send from another thread copies the message's payload on the sender's thread into the
//   window's inbox (ui/core/message_inbox.h: state answers coalesced, bounded) and returns 0 at
//   once; the UI thread handles what waits there in order, a slice of about kSliceMs per turn of
//   the event loop, so input and drawing go on between slices. A send on the UI thread itself is
//   handled at once.
//
// No handler of a delivered message is to run a modal loop (a box, a dialog): one that must ask
// the user does so after it returned. A modal window that opens while a delivered message is
// handled is written to the console ("a modal window opened while ... was handled"), so that a
// handler that still does it shows.
//
// One per UI thread: made, shut down and destroyed there, before the first message window and
// after the last event loop. Shutdown forgets every receiver of the UI thread, so blocked senders
// get 0 at once, later sends to any window handle get 0 without waiting, and no inbox turn is
// scheduled any more.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include <wx/event.h>

#include "platform/window_messages.h"
#include "ui/core/message_inbox.h"

class UiThreadDelivery {
 public:
  static constexpr std::chrono::milliseconds kSliceMs{10};

  // loop: the object whose event loop runs on this thread (the application).
  explicit UiThreadDelivery(wxEvtHandler& loop);
  ~UiThreadDelivery();
  UiThreadDelivery(const UiThreadDelivery&) = delete;
  UiThreadDelivery& operator=(const UiThreadDelivery&) = delete;

  bool IsUiThread() const { return std::this_thread::get_id() == uiThread_; }
  // A receiver on the UI thread for a window; 0 off the UI thread or after Shutdown.
  platform::HWND CreateReceiver(platform::MessageHandler handler);
  // A queued receiver for a window (see above) whose messages wait in inbox; copy makes a
  // message's copy on its sender's thread. 0 off the UI thread or after Shutdown. The window
  // closes the inbox before it destroys the receiver.
  platform::HWND CreateQueuedReceiver(platform::MessageHandler handler, std::shared_ptr<MessageInbox> inbox,
                                      MessageCopier copy);
  // Stops delivering: no more wake-ups, every receiver of the UI thread forgotten.
  void Shutdown();
  // True while the UI thread handles a message another thread delivered.
  bool Delivering() const { return state_->delivering > 0; }

 private:
  class ModalWatch;
  // Shared with the wake-ups already queued in the event loop and with the queued receivers'
  // handlers on other threads, which may run after this object.
  struct Pump {
    std::atomic<bool> scheduled{false};
    std::mutex openLock;  // held while a turn is scheduled from another thread, and to close
    bool open = true;
    wxEvtHandler* loop = nullptr;
    int delivering = 0;  // UI thread only
  };

  void SchedulePump();
  // Schedules a turn of the UI thread that handles what waits in inbox.
  static void ScheduleInbox(const std::shared_ptr<Pump>& pump, const std::shared_ptr<MessageInbox>& inbox,
                            const std::shared_ptr<platform::MessageHandler>& handler);
  // One turn: handles what waits in inbox for about kSliceMs, then schedules the next turn.
  static void RunInbox(const std::shared_ptr<Pump>& pump, const std::shared_ptr<MessageInbox>& inbox,
                       const std::shared_ptr<platform::MessageHandler>& handler);

  wxEvtHandler& loop_;
  const std::thread::id uiThread_;
  const std::shared_ptr<Pump> state_;
  std::unique_ptr<ModalWatch> modalWatch_;
};
