#pragma once
// A program made in this process on the local network as the run command lays it out
// (tests/support/run_layout.h: scripts/local_network.sh on ports the system picks, alice's and
// bob's real VornSvr, each in the program folder the network prepared).
//
//   using MyNetworkTest = peopletest::LocalNetworkTest;  // network started before the body
//   TEST_F(MyNetworkTest, Something) {
//     peopletest::ProgramHome home(peopletest::Bridge::Built, Run().AliceHome());
//     peopletest::LocalProgram alice(home, Driver());     // her main window, shown
//     ASSERT_TRUE(alice.LinkAndLogIn(10001)) << Run().AliceService().Output();
//     ...
//   }
//
// A test that uses it links what tests/ui_people's people_host.cpp, tests/ui_views'
// dialog_test_host.cpp and the toolkit tests' main need, and defines VORN_PROGRAM_DIR and
// VORN_SOURCE_DIR.

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "tests/service/command_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_layout.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_people/people_host.h"
#include "tests/ui_skin/toolkit.h"
#include "tests/ui_views/dialog_test_host.h"
#include "ui/app/main_frame.h"
#include "ui/core/tray_animation.h"

namespace peopletest {

// Long enough for a log-in and a transfer on a busy machine; it only ends a hung test.
constexpr int kLocalNetworkDeadlineMs = 60000;

// A tray that shows nothing.
class NoTray : public TraySink {
 public:
  void ShowTray(const TrayLook&) override {}
  void RemoveTray() override {}
};

// The fixture of such a test: it skips without a display; before the test body the local network
// and both services are started, each logged in (the test ends when they do not start), every
// message box is answered as it comes up (its "caption|text" kept in Boxes().boxes) and the driver
// runs the event loops. After the body (and what it made) the driver goes, then the layout, which
// ends its programs.
class LocalNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    run_ = std::make_unique<testsupport::RunLayout>(VORN_PROGRAM_DIR, VORN_SOURCE_DIR);
    boxes_ = std::make_unique<BoxCloser>();
    driver_ = std::make_unique<viewtest::ModalDriver>();
    PrepareLayout(*run_);
    std::string why;
    ASSERT_TRUE(run_->StartNetworkAndServices(why)) << why;
  }
  // What a test sets on the layout before it starts.
  virtual void PrepareLayout(testsupport::RunLayout&) {}
  void TearDown() override {
    driver_.reset();
    boxes_.reset();
    run_.reset();
  }

  testsupport::RunLayout& Run() { return *run_; }
  BoxCloser& Boxes() { return *boxes_; }
  // The last lines both services said so far, for a failure's message.
  std::string ServiceOutputs() {
    const auto tail = [](const std::string& text) { return text.substr(text.size() > 6000 ? text.size() - 6000 : 0); };
    // Their lines are read as they are waited for.
    run_->AliceService().WaitForOutput("\x01", 100);
    run_->BobService().WaitForOutput("\x01", 100);
    return "\nalice:\n" + tail(run_->AliceService().Output()) + "\nbob:\n" + tail(run_->BobService().Output());
  }
  viewtest::ModalDriver& Driver() { return *driver_; }

 private:
  std::unique_ptr<testsupport::RunLayout> run_;
  std::unique_ptr<BoxCloser> boxes_;
  std::unique_ptr<viewtest::ModalDriver> driver_;
};

// The program of a folder made in this process, as it starts: with VORN_HOME naming the folder,
// the owner of its windows (with the test's overrides), the history library loaded by the
// program's start-up step, and its main window, shown. LinkAndLogIn
// links it through the bridge to the service running in that folder. It ends in the order the
// program ends: the main window, then the bridge, then the rest; also when a check ends the test
// early.
class LocalProgram {
 public:
  LocalProgram(const ProgramHome& home, viewtest::ModalDriver& driver, const ProgramWindows::Overrides& windows = {})
      : env_("VORN_HOME", home.Path()), host_(home, nullptr, windows), driver_(driver) {
    frame_ = host_.Windows().MakeMainFrame(&tray_);
    alive_ = frame_;
    frame_->Show();
  }
  ~LocalProgram() { Close(); }
  LocalProgram(const LocalProgram&) = delete;
  LocalProgram& operator=(const LocalProgram&) = delete;

  // The bridge library loaded, told the main window and linked to the service, then logged in as
  // uid within the deadline.
  ::testing::AssertionResult LinkAndLogIn(uint32_t uid) {
    BridgeBinding& bridge = Bridge();
    linked_ = bridge.LoadBridgeLibrary();
    if (!linked_) return ::testing::AssertionFailure() << "the bridge library did not load";
    if (!bridge.BridgeSetMainFrm(frame_->GetMessageHandle()))
      return ::testing::AssertionFailure() << "the bridge did not take the main window";
    if (bridge.BridgeCommunicateWithVornSvr() != 1)
      return ::testing::AssertionFailure() << "the bridge did not link to the service";
    VornAppState& app = App();
    if (!driver_.RunUntil([&] { return app.loggedIn && app.selfStatus.uid == UserId{uid}; }, kLocalNetworkDeadlineMs))
      return ::testing::AssertionFailure() << "not logged in as " << uid;
    return ::testing::AssertionSuccess();
  }

  // Destroys the main window, waits until it has gone and frees the bridge library; true when the
  // window went.
  bool Close() {
    if (alive_) frame_->Destroy();
    const bool gone = driver_.RunUntil([this] { return !alive_; });
    if (linked_) Bridge().FreeBridgeLibrary();
    linked_ = false;
    return gone;
  }

  PeopleHost& Host() { return host_; }
  VornAppState& App() { return host_.App(); }
  BridgeBinding& Bridge() { return host_.Services().Bridge(); }
  CMainFrame& Frame() { return *frame_; }

 private:
  testsupport::ScopedEnv env_;
  PeopleHost host_;
  viewtest::ModalDriver& driver_;
  NoTray tray_;
  CMainFrame* frame_ = nullptr;
  wxWeakRef<CMainFrame> alive_;
  bool linked_ = false;
};

// Connects client to the service of a program folder as the folder's program does: to the admin
// port its config.xml names, with the folder's cookie.
inline bool ConnectAsProgram(commandtest::LinkClient& client, const std::string& home) {
  const std::string config = testsupport::ReadBytes(home + "/config.xml");
  const auto port = static_cast<uint16_t>(StringToUInt(svcxml::XmlGetValue(config, "AdminPort")));
  return client.Connect(port) && client.SendCookie(home);
}

}  // namespace peopletest
