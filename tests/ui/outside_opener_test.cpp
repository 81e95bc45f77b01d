// The desktop's opener and its verdict: a failure is told on the UI thread when the opener could
// not start (at once) or ended with a failure in time (after its end, from the thread that saw
// it); a success, a late end or an end after the opener object went tells nothing.

#include <sys/wait.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/ui/ui_thread_fake.h"
#include "ui/link/outside_opener.h"

namespace {

// A start that keeps what it was asked and lets the test end the program from a thread of its own.
struct ScriptedStart {
  bool starts = true;
  std::vector<std::string> argv;
  platform::ProgramEnded ended;

  OutsideOpener::Start Get() {
    return [this](const std::vector<std::string>& asked, platform::ProgramEnded end) {
      argv = asked;
      ended = std::move(end);
      return starts;
    };
  }
  // The program ends with that exit code, told from another thread.
  void End(int code) {
    std::thread reaper([this, code] { ended(W_EXITCODE(code, 0)); });
    reaper.join();
  }
};

TEST(OutsideOpenerTest, AFailureIsToldOnTheUiThreadOnlyWhenItComesInTime) {
  struct Case {
    const char* what;
    bool starts;
    std::optional<int> exitCode;  // none: the opener still runs
    int64_t afterMs;              // when it ends
    bool goneFirst;               // the opener object goes before the end
    bool told;
  };
  const int64_t late = OutsideOpener::kVerdictMs + 1;
  const Case cases[] = {
      {"handed over", true, 0, 100, false, false},
      {"no handler", true, 4, 100, false, true},
      {"still running", true, std::nullopt, 0, false, false},
      {"the browser's own end", true, 1, late, false, false},
      {"not installed", false, std::nullopt, 0, false, true},
      {"ended after the program's close", true, 4, 100, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FakeUiThread ui;
    platform::Clock clock;
    clock.SetScale(0);
    ScriptedStart start;
    start.starts = c.starts;
    auto opener = std::make_unique<OutsideOpener>(start.Get(), ui, clock);
    int told = 0;
    opener->Open("http://vorn.test/page", [&told] { ++told; });
    ASSERT_EQ(start.argv.size(), 2u);
    EXPECT_EQ(start.argv.back(), "http://vorn.test/page");
    if (!c.starts) {
      EXPECT_EQ(told, 1) << "told before Open returns";
      continue;
    }
    if (c.goneFirst) opener.reset();
    clock.Step(c.afterMs);
    if (c.exitCode) start.End(*c.exitCode);
    EXPECT_EQ(told, 0) << "only on the UI thread";
    ui.RunPending();
    EXPECT_EQ(told, c.told ? 1 : 0);
    ui.RunPending();
    EXPECT_EQ(told, c.told ? 1 : 0) << "once";
  }
}

}  // namespace
