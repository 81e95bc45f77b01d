// The boxes of the bindings reach the UI thread: at once when asked for there, queued (and the
// asking thread goes on) when asked for on another thread.

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/message_boxes.h"
#include "tests/ui/ui_thread_fake.h"
#include "ui/link/message_box_sink.h"

namespace {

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

}  // namespace
