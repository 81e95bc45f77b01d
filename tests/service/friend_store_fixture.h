#pragma once
// A program folder of its own with a configured account, a recording upload queue and a frozen
// clock, for the friend store and the friend operations.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "service/command/friend_store.h"
#include "service/foundation/config_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_recorder.h"

namespace friendtest {

class RecordingQueue final : public FriendsLogQueue, public testsupport::TextRecorder {
 public:
  void QueueFriendsLog(const std::string& text) override { Record(text); }
};

class FriendStoreFixture : public ::testing::Test {
 protected:
  FriendStoreFixture() {
    std::filesystem::create_directories(home / "Doc");
    clock.SetScale(0);  // one time for every entry of a test
    // The first access writes the built-in configuration and says so.
    testsupport::StartLogCapture();
    config.SetString("UID", "1001");
    testsupport::TakeLogCapture();
  }

  // A file under the program folder, byte for byte.
  std::string Read(const std::string& name) { return testsupport::ReadBytes(home / name); }
  void Write(const std::string& name, const std::string& bytes) { testsupport::WriteBytes(home / name, bytes); }
  bool Exists(const std::string& name) { return std::filesystem::exists(home / name); }
  ino_t Inode(const std::string& name) {
    struct stat st {};
    ::stat((home / name).c_str(), &st);
    return st.st_ino;
  }
  std::string Now() { return std::to_string(static_cast<int64_t>(clock.WallSeconds())); }

  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore config;
  RecordingQueue uploads;
  platform::Clock clock;
  FriendStore store{config, uploads, clock};
};

}  // namespace friendtest
