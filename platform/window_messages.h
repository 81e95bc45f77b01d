#pragma once
// Registered window messages and window handles, the way the desktop program and its libraries
// talk: RegisterWindowMessageA gives one process-wide number per name; a window handle is a
// 32-bit number naming a registered receiver; SendMessageA runs the receiver's handler on the
// receiver's own thread and waits for its result; PostMessageA only queues.
//
// A receiver belongs to the thread that created it. That thread handles what other threads send
// or post to it by pumping (PumpMessages; the desktop program's UI thread does it when woken
// through SetThreadWakeup, tests call it themselves). A handle of a destroyed receiver, or of one
// whose thread has ended, is refused: sending to it returns 0 and posting to it fails.
//
// All of this lives in its own small shared object (libvorn_winmsg.so) rather than in the static
// platform library: the program and every library it loads must share one table of names and
// receivers, and a static copy linked into each shared object would give each its own table.

#include <cstdint>
#include <functional>

namespace platform {

using HWND = uint32_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using MessageHandler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

// The number registered for name (0xC000 to 0xFFFF), the same for the same name in every part of
// the process; 0 for an empty name or when the range is used up.
UINT RegisterWindowMessageA(const char* name);

// Makes a receiver bound to the calling thread; its handle is never 0 and is not reused (0 when
// the thread is ending).
HWND CreateMessageReceiver(MessageHandler handler);
// Makes a receiver that belongs to no thread: its handler runs on whichever thread sends or posts
// to it, at once, and the sender waits for nothing else (the handler hands on what its own thread
// is to do). The handler must be safe to call from any thread, several at a time; its handle is
// never 0.
HWND CreateAnyThreadReceiver(MessageHandler handler);
// Forgets the receiver; senders waiting for it are answered with 0 at once and messages posted
// to it are dropped. A handler that runs at this moment finishes. False when the handle names no
// receiver.
bool DestroyMessageReceiver(HWND hwnd);
// Forgets every receiver of the calling thread the same way (a UI thread that stops pumping
// releases its senders); returns how many went. New receivers may be made afterwards.
int DestroyThreadReceivers();
// True while the handle names a receiver whose thread is alive.
bool IsMessageReceiver(HWND hwnd);

// Runs the receiver's handler and returns its result: directly on the receiver's thread, else by
// handing the call to that thread and waiting (while waiting, messages sent to the calling
// thread's own receivers are handled, so two threads sending to each other do not lock up).
// 0 when the handle is refused or the receiver goes away before handling it.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the receiver's thread. False when the handle is refused.
bool PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Handles the messages waiting for the calling thread's receivers, sent ones first; when none is
// waiting, waits up to timeoutMs (0: not at all) for the first. Returns how many were handled.
int PumpMessages(int timeoutMs);
// Handles only sent messages for the calling thread's receivers until done() is true (checked
// after each message and at least every 10 ms). For a thread that waits for another thread which
// may be sending to it.
void PumpSentMessagesUntil(const std::function<bool()>& done);

// Called (on the queuing thread) whenever a message is queued for the calling thread's
// receivers, so that an event loop can schedule a pump. An empty function removes it. Once this
// returns, the old function is neither running nor called again, so whatever it uses may go.
// The function must be short and must not send messages (calls of it are serialised).
void SetThreadWakeup(std::function<void()> wake);

}  // namespace platform
