// The start-up order with stand-ins for the service program, the bridge and the windows: every
// step in its place, a bridge whose link fails (-7: no library) gets one restart of the service
// and one more call, a running service is not started again, a failed start is told, and the
// log-in and share-root gates.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/temp_dir.h"
#include "ui/views/core/app_startup.h"

namespace {

using Log = std::vector<std::string>;

// The three fakes write to one log by reference, so a test sees the order of steps across service,
// bridge and windows. The log must outlive them.
class FakeService : public ServiceLauncher {
 public:
  explicit FakeService(Log& log) : log_(log) {}
  bool IsRunning() override { return running; }
  // The attempt is logged even when it fails, and running follows its result, so a failed start
  // leaves IsRunning() false.
  bool Start() override {
    log_.push_back("service start");
    running = startWorks;
    return startWorks;
  }
  bool Stop() override {
    log_.push_back("service stop");
    // Clearing this is what lets a restart start the service again, as a service found running is
    // not started.
    running = false;
    return true;
  }
  bool running = false;
  bool startWorks = true;

 private:
  Log& log_;
};

class FakeBridge : public StartupBridge {
 public:
  explicit FakeBridge(Log& log) : log_(log) {}
  bool Load() override {
    log_.push_back("bridge load");
    return true;
  }
  int Communicate() override {
    log_.push_back("bridge communicate");
    // The same answer comes each time, so with -7 the second call fails too, which shows that no
    // third one is made.
    return answer;
  }
  bool SetMainFrm(platform::HWND window) override {
    log_.push_back("bridge main window " + std::to_string(window));
    return true;
  }
  bool StopService() override {
    log_.push_back("bridge stop service");
    return true;
  }
  int answer = 1;

 private:
  Log& log_;
};

class FakeSteps : public StartupSteps {
 public:
  explicit FakeSteps(Log& log) : log_(log) {}
  void ShowStartPicture() override { log_.push_back("start picture"); }
  platform::HWND ShowMainWindow() override {
    log_.push_back("main window");
    // The number is arbitrary; it turns up again in "bridge main window 42", which proves that
    // this window was the one handed to the bridge.
    return 42;
  }
  void HideDownloadPane() override { log_.push_back("hide download pane"); }
  void SetStatusText(const std::string& text) override { log_.push_back("status " + text); }
  void LoadIpvane() override { log_.push_back("ipvane"); }
  bool RunLoginDialog() override {
    log_.push_back("login dialog");
    return loginAccepted;
  }
  bool RunChangeShareDialog(bool notifySharePage) override {
    // A call with false adds " quiet"; the expected logs lack it, so a start-up that passes false
    // fails these tests.
    log_.push_back(std::string("share dialog") + (notifySharePage ? "" : " quiet"));
    return shareChosen;
  }
  bool AskGoOnWithoutSharing(const std::string&, const std::string&) override {
    log_.push_back("ask go on");
    return goOn;
  }
  void LoadKavel() override { log_.push_back("kavel"); }
  void LoadForbiddenWords() override { log_.push_back("forbidden words"); }
  bool loginAccepted = true;
  bool shareChosen = true;
  bool goOn = true;

 private:
  Log& log_;
};

class AppStartupTest : public ::testing::Test {
 protected:
  // With a user, automatic log-in and a share root that exists, both gates pass without a dialog.
  // A test then changes the condition it looks at.
  AppStartupTest() {
    state_.userId = UserId{10001};
    state_.settings.options.autoLogin = 1;
    state_.settings.options.autoStartFlash = 0;
    state_.config.pubRoot = share_.path();
  }
  Log Run() {
    AppStartup startup(state_, service_, bridge_, steps_);
    ran_ = startup.Run();
    return log_;
  }

  testsupport::TempDir share_;
  VornAppState state_;
  Log log_;
  FakeService service_{log_};
  FakeBridge bridge_{log_};
  FakeSteps steps_{log_};
  bool ran_ = false;
};

TEST_F(AppStartupTest, EveryStepInItsOrder) {
  state_.settings.options.autoStartFlash = 1;
  EXPECT_EQ(Run(), (Log{"start picture", "main window", "hide download pane", "service start", "bridge load",
                        "bridge communicate", "bridge main window 42", "ipvane",
                        "status " + GBK("您正在登录到Vorn系统中，请稍候..."), "kavel", "forbidden words"}));
  EXPECT_TRUE(ran_);
}

// The first Communicate answers -7, bridge and launcher are both told to stop, the service starts
// again, and the second -7 is accepted: the main window is still handed over.
TEST_F(AppStartupTest, AFailedLinkRestartsTheServiceOnceAndTriesOnceMore) {
  bridge_.answer = -7;
  EXPECT_EQ(Run(),
            (Log{"main window", "hide download pane", "service start", "bridge load", "bridge communicate",
                 "bridge stop service", "service stop", "service start", "bridge communicate", "bridge main window 42",
                 "ipvane", "status " + GBK("您正在登录到Vorn系统中，请稍候..."), "kavel", "forbidden words"}));
  EXPECT_TRUE(ran_) << "the program goes on without a link";
}

TEST_F(AppStartupTest, TheServiceStartIsToldWhenItRunsOrCannotStart) {
  struct Case {
    bool running;
    bool startWorks;
    bool started;
    std::string status;
  };
  // The first row sets startWorks although Start is not called, so its status can only come from
  // the service already running. The second row logs a start that fails.
  const Case cases[] = {
      {true, true, false, GBK("Vorn后台共享服务已启动")},
      {false, false, true, GBK("启动Vorn后台共享服务出错")},
  };
  for (const Case& c : cases) {
    Log log;
    FakeService service(log);
    FakeBridge bridge(log);
    FakeSteps steps(log);
    service.running = c.running;
    service.startWorks = c.startWorks;
    ServiceStarter starter(service, bridge, [&](const std::string& text) { log.push_back("status " + text); });
    starter.StartService(false);
    const bool started = std::find(log.begin(), log.end(), "service start") != log.end();
    EXPECT_EQ(started, c.started);
    EXPECT_EQ(log.back(), "status " + c.status);
  }
}

TEST_F(AppStartupTest, TheLogInGateOpensTheDialogWithoutAUserOrAutomaticLogIn) {
  struct Case {
    uint32_t uid;
    uint8_t autoLogin;
    bool dialog;
  };
  // Either lack opens the dialog: user 0 with automatic log-in, or user 10001 without it.
  for (const Case c : {Case{10001, 1, false}, Case{0, 1, true}, Case{10001, 0, true}}) {
    Log log;
    FakeService service(log);
    FakeBridge bridge(log);
    FakeSteps steps(log);
    // Refusing makes the dialog rows answer false; the row without a dialog never asks, so it
    // still answers true.
    steps.loginAccepted = false;
    state_.userId = UserId{c.uid};
    state_.settings.options.autoLogin = c.autoLogin;
    AppStartup startup(state_, service, bridge, steps);
    EXPECT_EQ(startup.EnsureLogin(), !c.dialog) << "a cancelled dialog answers false";
    if (c.dialog) {
      EXPECT_EQ(log, (Log{"status " + GBK("尚未登录"), "login dialog"}));
    } else {
      EXPECT_EQ(log, (Log{"status " + GBK("您正在登录到Vorn系统中，请稍候...")}));
    }
  }
}

TEST_F(AppStartupTest, WithoutAShareRootTheUserChoosesOneGoesOnWithoutOrQuits) {
  struct Case {
    bool chosen;
    bool goOn;
    Log log;
    bool result;
  };
  // A chosen folder ends the matter, which is why the first row expects no question although goOn
  // is false. If none is chosen, the answer to the question is the result.
  const Case cases[] = {
      {true, false, {"share dialog"}, true},
      {false, true, {"share dialog", "ask go on"}, true},
      {false, false, {"share dialog", "ask go on"}, false},
  };
  for (const Case& c : cases) {
    Log log;
    FakeService service(log);
    FakeBridge bridge(log);
    FakeSteps steps(log);
    steps.shareChosen = c.chosen;
    steps.goOn = c.goOn;
    // The path is set but nothing is created there, so this covers a folder that does not exist
    // rather than an empty setting.
    state_.config.pubRoot = share_ / "gone";
    AppStartup startup(state_, service, bridge, steps);
    EXPECT_EQ(startup.EnsureShareFolder(), c.result);
    EXPECT_EQ(log, c.log);
  }
  // A share root that is a file is no share root: the dialog comes.
  {
    Log log;
    FakeService service(log);
    FakeBridge bridge(log);
    FakeSteps steps(log);
    steps.shareChosen = true;
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the check.
    std::ofstream(share_ / "file") << "x";
    state_.config.pubRoot = share_ / "file";
    AppStartup startup(state_, service, bridge, steps);
    EXPECT_TRUE(startup.EnsureShareFolder());
    EXPECT_EQ(log, Log{"share dialog"});
  }
  // Quitting there ends the start-up before the history library.
  state_.config.pubRoot.clear();
  steps_.shareChosen = false;
  steps_.goOn = false;
  const Log log = Run();
  EXPECT_FALSE(ran_);
  // Being last, the question shows that neither "kavel" nor "forbidden words" was reached.
  EXPECT_EQ(log.back(), "ask go on");
}

}  // namespace
