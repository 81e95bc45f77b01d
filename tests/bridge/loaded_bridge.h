#pragma once
// The built VornUI2VornSvr.so loaded with dlopen, as the desktop program loads it, in a program
// folder of its own ($VORN_HOME) whose "config.xml" names a scripted command port; its windows on
// a thread that pumps messages like the program's UI thread.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "bridge/api/bridge_exports.h"
#include "common/admin_cookie.h"
#include "tests/bridge/bridge_test_windows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_command_server.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"

#ifndef VORN_BRIDGE_PATH
#error "VORN_BRIDGE_PATH must name the built VornUI2VornSvr.so"
#endif

// The export of that name, looked up at each use as the desktop program does: its address, or
// a call of it (an export that is missing fails the test there).
#define EXPORT_OF(name) (Export<decltype(::name)>(#name))
#define CALL(name, ...) (Required<decltype(::name)>(#name)(__VA_ARGS__))

namespace bridgetest {

// An export of the loaded bridge that must exist: a missing one throws, which fails the test where
// it is called.
template <class Function>
Function* RequiredExport(const testsupport::SharedLibrary& library, const char* name) {
  Function* function = library.Get<Function>(name);
  if (function == nullptr) throw std::runtime_error(std::string("missing export ") + name);
  return function;
}

class LoadedBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteConfig(server_.port());
    cookie_ = CreateAdminCookie(home_.path());
    ASSERT_FALSE(cookie_.empty());
    ASSERT_TRUE(library_.Loaded());
  }
  void TearDown() override {
    if (Export<decltype(::SetExit)>("SetExit") != nullptr) CALL(SetExit);
    EXPECT_TRUE(library_.Close()) << "the library must unload";
  }

  void WriteConfig(uint16_t port) {
    testsupport::WriteBytes(home_ / "config.xml", "<Configuration>\r\n<AdminPort>" + std::to_string(port) +
                                                      "</AdminPort>\r\n</Configuration>\r\n");
  }

  template <class Function>
  Function* Export(const char* name) const {
    return library_.Get<Function>(name);
  }
  // An export that must exist: a missing one fails the test where it is called.
  template <class Function>
  Function* Required(const char* name) const {
    return RequiredExport<Function>(library_, name);
  }

  // Starts the bridge with its main and file-digest windows and waits for the link and its
  // first poll.
  void StartConnected() {
    CALL(SetMainFrm, windowThread_.windows().mainWindow());
    CALL(SetReqFileMd5HWnd, windowThread_.windows().fileDigestWindow());
    ASSERT_EQ(CALL(CommunicateWithVornSvr), 1);
    ASSERT_TRUE(server_.WaitForConnections(1));
    ASSERT_TRUE(server_.WaitForCommands(1));
    ASSERT_EQ(server_.FirstFrames().front(), AdminCookieFrame(cookie_));
  }

  RecordingWindows& windows() { return windowThread_.windows(); }

  testsupport::TempDir home_;
  testsupport::ScopedEnv env_{"VORN_HOME", home_.path()};
  std::string cookie_;
  testsupport::ScriptedCommandServer server_;
  WindowThread windowThread_;
  testsupport::SharedLibrary library_{VORN_BRIDGE_PATH};
};

}  // namespace bridgetest
