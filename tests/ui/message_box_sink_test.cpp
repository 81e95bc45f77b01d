// The boxes of the bindings reach the UI thread: at once when asked for there, queued (and the
// asking thread goes on) when asked for on another thread. A window's question opens at once on
// the UI thread and is never asked inside a delivery or on another thread.

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/message_boxes.h"
#include "tests/ui/ui_thread_fake.h"
#include "ui/link/message_box_sink.h"

namespace {

// The UI thread, handling a delivered message while the test says so.
class DeliveringUiThread : public testsupport::FakeUiThread {
 public:
  bool IsDelivering() const override { return delivering; }
  bool delivering = false;
};

TEST(UiThreadMessageBoxes, BoxesOfWorkersWaitForTheUiThreadInOrder) {
  testsupport::FakeUiThread ui;
  testsupport::MessageBoxes display;
  UiThreadMessageBoxes boxes(ui, display);

  boxes.ShowPlainBox("now", "on the UI thread");
  EXPECT_TRUE(display.ShownOnce("now", "on the UI thread"));

  std::thread worker([&] {
    for (int i = 1; i <= 2; ++i) boxes.ShowPlainBox("worker", "box " + std::to_string(i));
  });
  worker.join();  // the worker did not wait for its boxes
  EXPECT_EQ(display.Count(), 1u);
  EXPECT_EQ(ui.RunPending(), 2u);
  using Box = std::pair<std::string, std::string>;
  EXPECT_EQ(display.Shown(), (std::vector<Box>{{"now", "on the UI thread"}, {"worker", "box 1"}, {"worker", "box 2"}}));
}

// A box asked for while the UI thread handles a delivered message waits for the handler to
// return; one asked for while another is open waits for it to close: boxes never nest.
TEST(UiThreadMessageBoxes, NoBoxOpensInsideADeliveryOrOverAnother) {
  DeliveringUiThread ui;
  std::vector<std::string> shown;
  size_t open = 0;
  size_t deepest = 0;
  class NestingDisplay : public MessageBoxSink {
   public:
    explicit NestingDisplay(std::function<void(const std::string&)> show) : show_(std::move(show)) {}
    void ShowPlainBox(const std::string&, const std::string& text) override { show_(text); }
    int Ask(const std::string&, const std::string& text, int) override {
      show_(text);
      return 1;
    }

   private:
    std::function<void(const std::string&)> show_;
  };
  UiThreadMessageBoxes* sink = nullptr;
  NestingDisplay display([&](const std::string& text) {
    shown.push_back(text);
    deepest = std::max(deepest, ++open);
    // Its modal loop runs what was posted meanwhile, which asks for more boxes.
    if (text == "first") {
      sink->ShowPlainBox("c", "second");
      ui.RunPending();
    }
    --open;
  });
  UiThreadMessageBoxes boxes(ui, display);
  sink = &boxes;

  ui.delivering = true;
  boxes.ShowPlainBox("c", "first");
  EXPECT_TRUE(shown.empty()) << "a box opened inside the delivery";
  ui.delivering = false;
  boxes.ShowPlainBox("c", "third");
  EXPECT_EQ(ui.RunPending(), 1u);
  EXPECT_EQ(deepest, 1u) << "boxes opened over one another";
  EXPECT_EQ(shown, (std::vector<std::string>{"third", "first", "second"}));
}

// The answer comes from the box, with the buttons asked for; where no box may open, nothing is
// shown and the answer is Cancel (No), so the asker goes on as if the user declined.
TEST(UiThreadMessageBoxes, AQuestionOpensOnlyOnTheUiThreadOutsideADelivery) {
  DeliveringUiThread ui;
  testsupport::MessageBoxes display;
  UiThreadMessageBoxes boxes(ui, display);

  display.Answer({1, 0});
  EXPECT_EQ(boxes.Ask("c", "yes", kBoxYesNo), 1);
  EXPECT_EQ(boxes.Ask("c", "cancel", kBoxOkCancel), 0);
  EXPECT_EQ(display.Buttons(), (std::vector<int>{kBoxYesNo, kBoxOkCancel}));

  display.Clear();
  display.Answer({1, 1});
  ui.delivering = true;
  EXPECT_EQ(boxes.Ask("c", "in a delivery", kBoxOkCancel), 0);
  ui.delivering = false;
  int onWorker = -1;
  std::thread worker([&] { onWorker = boxes.Ask("c", "on a worker", kBoxYesNo); });
  worker.join();
  EXPECT_EQ(onWorker, 0);
  EXPECT_EQ(ui.RunPending(), 0u) << "a question was left for later";
  EXPECT_EQ(display.Count(), 0u);
}

}  // namespace
