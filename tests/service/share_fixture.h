#pragma once
// A program folder with a fresh config.xml, a disk folder holding the share root "Pub" and a
// share folder "Music", and a share manager over them with the message-word filter (no list file:
// no words); the service clock is reset around each test. ShareFilterFixture adds two forbidden
// words.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "service/foundation/config_store.h"
#include "service/foundation/file_name_classifier.h"
#include "service/foundation/word_filter.h"
#include "service/node/node_identity.h"
#include "service/transfer/share_manager.h"
#include "tests/support/default_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace sharetest {

inline std::string ReadText(const std::string& path) { return testsupport::ReadBytes(path); }
inline void WriteText(const std::string& path, const std::string& bytes) { testsupport::WriteBytes(path, bytes); }

inline void Touch(const std::string& path) { WriteText(path, "x"); }

class ShareFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartLogCapture();
    store.Load();
    testsupport::TakeLogCapture();
    std::filesystem::create_directories(pub);
    std::filesystem::create_directories(music);
  }
  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore store;
  testsupport::TempDir disk;
  const std::string pub = disk / "Pub";
  const std::string music = disk / "Music";
  ForbiddenWordSet forbiddenWords;
  WordFilter words{1, forbiddenWords, testsupport::DefaultCodec()};
  FileNameClassifier classifier;
  NodeIdentity identity;
  platform::Clock testClock;
  ShareManager shares{store, words, classifier, identity, testClock};
};

class ShareFilterFixture : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    forbiddenWords.insert("badword");
    forbiddenWords.insert(GBK("违禁"));
  }
};

}  // namespace sharetest
