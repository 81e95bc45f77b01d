#pragma once
// The message boxes on the desktop program's UI thread. The bindings show plain boxes for a
// missing library or export, and are also called on worker threads (the searches, the
// neighbour-sites thread), so UiThreadMessageBoxes hands a box asked for there over to the UI
// thread; the windows show their boxes and ask their questions through the same sink.

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "ui/core/message_boxes.h"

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
// worker, and no box runs inside a delivery. Plain boxes never open over one another: one asked
// for while another of the sink is open waits for it to close, in the order asked.
// A question cannot wait, its asker needs the answer: on the UI thread it opens at once; asked
// while the UI thread handles a delivered message, or on another thread, it opens nothing and
// answers 0 (Cancel, No).
class UiThreadMessageBoxes : public MessageBoxSink {
 public:
  // display shows a box and runs on the UI thread only; both outlive this object.
  UiThreadMessageBoxes(UiThread& ui, MessageBoxSink& display) : ui_(ui), display_(display) {}

  void ShowPlainBox(const std::string& caption, const std::string& text) override;
  int Ask(const std::string& caption, const std::string& text, int buttons) override;

 private:
  // On the UI thread: shows the box, or queues it while another is open.
  void ShowInTurn(std::string caption, std::string text);

  UiThread& ui_;
  MessageBoxSink& display_;
  std::deque<std::pair<std::string, std::string>> waiting_;  // UI thread only
  bool showing_ = false;                                     // UI thread only
};
