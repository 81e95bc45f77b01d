#pragma once
// The plain message boxes the bindings show for a missing library or export: a caption, a text
// and an OK button, no owner window. The desktop program shows them on its UI thread; the
// bindings are also called on worker threads (the searches, the neighbour-sites thread), so
// UiThreadMessageBoxes hands a box asked for there over to the UI thread.

#include <deque>
#include <functional>
#include <string>
#include <utility>

class MessageBoxSink {
 public:
  virtual ~MessageBoxSink() = default;
  // Shows one box (GBK texts).
  virtual void ShowPlainBox(const std::string& caption, const std::string& text) = 0;
};

// The desktop program's UI thread, as the bindings see it.
class UiThread {
 public:
  virtual ~UiThread() = default;
  virtual bool IsCurrent() const = 0;
  // True while it handles a message another thread delivered (no box may open then).
  virtual bool IsDelivering() const { return false; }
  // Queues task to run on the UI thread; returns without waiting for it.
  virtual void Post(std::function<void()> task) = 0;
};

// The sink the bindings are given, callable on any thread. On the UI thread the box is shown at
// once by display (modal: the call returns when it is closed). From another thread, or while the
// UI thread handles a delivered message, it is queued to the UI thread and the caller goes on at
// once: a worker never blocks on a box, nor on a UI thread that may itself be waiting for that
// worker, and no box runs inside a delivery. Boxes never open over one another: one asked for
// while another of the sink is open waits for it to close, in the order asked.
class UiThreadMessageBoxes : public MessageBoxSink {
 public:
  // display shows a box and runs on the UI thread only; both outlive this object.
  UiThreadMessageBoxes(UiThread& ui, MessageBoxSink& display) : ui_(ui), display_(display) {}

  void ShowPlainBox(const std::string& caption, const std::string& text) override;

 private:
  // On the UI thread: shows the box, or queues it while another is open.
  void ShowInTurn(std::string caption, std::string text);

  UiThread& ui_;
  MessageBoxSink& display_;
  std::deque<std::pair<std::string, std::string>> waiting_;  // UI thread only
  bool showing_ = false;                                     // UI thread only
};
