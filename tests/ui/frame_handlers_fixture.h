/*
 * Carries a message along the program's own path and makes its effects readable. A sending helper
 * such as Text calls the fake library, which delivers to frameWindow_; the window passes the
 * message to table_, and the route registered there calls one of the three handler objects. These
 * share app_ and frame_ and act on windows_, sound_ and bridge_, where a test reads the outcome.
 * SetUp must therefore build the handlers first, then the routes, then the window, and give the
 * window to the bridge last.
 */
#pragma once
// What the tests of the main frame's handlers of registered messages share: a fake bridge
// library, loaded through the program's binding, delivers each message to the window given to
// SetMainFrm and records what the handlers ask of it; the windows are a recorder, so every edge
// case runs without a display.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_messages.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/fake_account_calls.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui/recorded_frame_windows.h"
#include "ui/skin/core/message_handler_table.h"
#include "ui/link/answer_registry.h"
#include "ui/link/bridge_binding.h"
#include "ui/link/frame_message_routes.h"
#include "ui/link/message_payloads.h"

namespace framehandlers {

inline const std::string kBridgeFolder = VORN_FAKE_BRIDGE_DIR "/complete";
// The handlers take this as the running program's version, so broadcasts about expired versions
// are compared with it.
inline const std::string kVersion = "OrvikVorn 2009.3.26";

using testsupport::AskingWindow;
using testsupport::RecordedSound;
using testsupport::RecordedWindows;

// The value is not escaped, so elements can be nested by passing one E result as the value of
// another.
inline std::string E(const std::string& tag, const std::string& value) {
  return "<" + tag + ">" + value + "</" + tag + ">\n";
}

class FrameHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bridge_.LoadBridgeLibrary());
    // The handlers' files land in the temporary folder, where File and the tests look for them.
    app_.programDir = home_.path() + "/";
    state_ = std::make_unique<ServiceStateHandlers>(app_, frame_, windows_, bridge_, messages_, kVersion);
    // A fixed clock makes the times written to logs predictable.
    account_ = std::make_unique<AccountMessageHandlers>(app_, frame_, windows_, bridge_, sound_, messages_, keeper_,
                                                        [] { return time_t{1238000000}; });
    broadcast_ =
        std::make_unique<ServerBroadcastHandler>(app_, windows_, remote_, kVersion, [] { return time_t{1238000000}; });
    // The handlers are passed by reference and must exist by now.
    RegisterFrameMessageRoutes(messages_, *state_, *account_, *broadcast_, answers_,
                               [this](platform::UINT m, FrameHandler h) { table_.Set(m, std::move(h)); });
    frameWindow_ = platform::CreateMessageReceiver(
        [this](platform::UINT m, platform::WPARAM w, platform::LPARAM l) { return table_.Dispatch(m, w, l); });
    ASSERT_TRUE(bridge_.BridgeSetMainFrm(frameWindow_));
    // The list lives in the library. Tests compare it whole, so lines recorded during the set-up
    // would make them fail.
    Calls().clear();
  }
  // The window's callback uses table_ through this, so the window goes before the members are
  // destroyed.
  void TearDown() override { platform::DestroyMessageReceiver(frameWindow_); }

  // What the fake bridge was asked to do.
  std::vector<std::string>& Calls() { return *fake_.Get<std::vector<std::string>*()>("FakeBridgeCalls")(); }
  // Sends a text without a SID. SidText sets the flag even for SID 0, so a SID of 0 and no SID
  // remain different messages.
  void Text(const char* name, const std::string& text) {
    fake_.Get<platform::LRESULT(const char*, bool, uint32_t, const std::string&)>("FakeBridgeSendText")(name, false, 0,
                                                                                                        text);
  }
  void SidText(const char* name, uint32_t sid, const std::string& text) {
    fake_.Get<platform::LRESULT(const char*, bool, uint32_t, const std::string&)>("FakeBridgeSendText")(name, true, sid,
                                                                                                        text);
  }
  void Flag(const char* name, bool flag) {
    fake_.Get<platform::LRESULT(const char*, bool)>("FakeBridgeSendFlag")(name, flag);
  }
  void Login(const std::string& error) {
    fake_.Get<platform::LRESULT(const std::string&)>("FakeBridgeSendLogin")(error);
  }
  void Register(const std::string& error, uint32_t uid) {
    fake_.Get<platform::LRESULT(const std::string&, uint32_t)>("FakeBridgeSendRegister")(error, uid);
  }
  void SockError() { fake_.Get<platform::LRESULT(const char*)>("FakeBridgeSendNone")("SockError"); }

  // Reads in binary, so "\r\n" can be checked. A missing file gives an empty string, the same as
  // an empty one.
  std::string File(const std::string& relative) {
    std::ifstream in(home_ / relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The IP is a plain number in host order: 3221225985 is 192 * 2^24 + 2 * 256 + 1, or 192.0.2.1.
  // The extra elements go at the end.
  static std::string SelfStatus(int state, uint32_t uid, const std::string& extra = "") {
    return "<Cmd>SELFSTATUS</Cmd>\n" + E("ONLINESTATE", std::to_string(state)) + E("NICKNAME", "bob") +
           E("UID", std::to_string(uid)) + E("IP", "3221225985") + E("SERVERPORT", "30701") + E("LEVEL", "2") +
           E("ACCOUNT", "4096") + E("SearchCGI", "http://search.example/q") +
           E("Md5SearchCGI", "http://search.example/m") + extra;
  }
  // Wraps a message as the server passes it on: uid is the sender, and the inner elements, MsgTp
  // among them, sit inside MSG.
  static std::string Relayed(uint32_t uid, const std::string& inner) {
    return "<Cmd>MSG</Cmd>\n" + E("UID", std::to_string(uid)) + E("MSG", inner);
  }

  testsupport::TempDir home_;
  testsupport::MessageBoxes boxes_;
  BridgeBinding bridge_{kBridgeFolder, boxes_};
  // Opened from the same folder as bridge_, so that both work on one loaded library and calls made
  // through bridge_ can be read here.
  testsupport::SharedLibrary fake_{kBridgeFolder + "/VornUI2VornSvr.so"};
  UiMessageTable messages_;
  VornAppState app_;
  FrameLinkState frame_;
  RecordedWindows windows_;
  RecordedSound sound_;
  RemoteUISettings remote_;
  uitest::MemoryKeeper keeper_;
  // Once app_.closing is set, messages that arrive through the table no longer reach the handlers.
  MessageHandlerTable table_{app_.closing};
  AnswerRegistry answers_{messages_, [](platform::MessageHandler h) { return platform::CreateMessageReceiver(h); }};
  // Declared after everything they refer to, so the handlers are destroyed first.
  std::unique_ptr<ServiceStateHandlers> state_;
  std::unique_ptr<AccountMessageHandlers> account_;
  std::unique_ptr<ServerBroadcastHandler> broadcast_;
  platform::HWND frameWindow_ = 0;
};

// A page that asks: records what the registry hands it.
class AskingPage : public AnswerReceiver {
 public:
  // Registers itself on construction; the ticket's id is what a test sends as the SID.
  AskingPage(AnswerRegistry& answers, unsigned subscriptions = AnswerRegistry::kOwnAnswers)
      : ticket(answers.Register(*this, subscriptions)) {}
  void OnDirList(std::string answer) override { received.push_back("dir:" + answer); }
  void OnDirListBusy(const std::string& answer) override { received.push_back("busy:" + answer); }
  void OnUserInfo(const std::vector<UserInfoItem>& users) override {
    received.push_back("users:" + std::to_string(users.size()));
  }
  void OnFoundUsers(const std::vector<UserInfoItem>& users) override {
    received.push_back("found:" + std::to_string(users.size()));
  }
  void OnFileMd5(const std::string& answer) override { received.push_back("md5:" + answer); }
  // Records "status:kind,count": the upload list comes as kind 0, the queue as kind 1.
  void OnServiceStatus(const std::vector<UploadItem>& items, int kind) override {
    received.push_back("status:" + std::to_string(kind) + "," + std::to_string(items.size()));
  }
  // Resetting or destroying the ticket takes the page out of the registry, and answers to its id
  // are then dropped.
  AnswerRegistry::Ticket ticket;
  std::vector<std::string> received;
};

}  // namespace framehandlers
