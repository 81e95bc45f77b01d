// The rules that keep one setting's write from changing any other: plain key names, values that
// read back as written, and a store that refuses a write which would alter another setting.

#include "service/foundation/config_text.h"

#include <string>

#include <gtest/gtest.h>

#include "service/foundation/config_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ConfigTextTest, PlainKeysAndValues) {
  struct Case {
    std::string text;
    bool key;
    bool value;
  };
  const Case cases[] = {
      {"NickName", true, true},
      {"Type10", true, true},
      {"_x", true, true},
      {"10", false, true},
      {"", false, true},
      {"Nick Name", false, true},
      {"VerSvr ", false, true},
      {"a<b", false, false},
      {"a>b", false, false},
      {std::string("a\0b", 3), false, false},
      {std::string(64, 'k'), true, true},
      {std::string(65, 'k'), false, true},
      {"/home/alice/My Files", false, true},
      {"Configuration", false, true},  // the root element's own name
      {"Configurations", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsPlainConfigKey(c.text), c.key);
    EXPECT_EQ(IsPlainConfigValue(c.text), c.value);
  }
}

// Whatever a caller hands the store, a write changes its own setting and nothing else.
TEST(ConfigTextTest, TheStoreRefusesAWriteThatWouldChangeAnotherSetting) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  ConfigStore config;
  testsupport::LogSilencer quiet;
  config.Load();
  config.SetString("Pwd", "c2VjcmV0");
  config.SetString("A", "Rex");
  struct Case {
    const char* key;
    std::string value;
    bool stored;
  };
  const Case cases[] = {
      {"A", "x</A><VerSvr>203.0.113.9</VerSvr>", false},
      {"A", "x</A><VerSvrPubKey>S0VZ</VerSvrPubKey><A>y", false},
      {"Note", "<Pwd>mine</Pwd>", false},
      {"Note", "</Pwd>", false},
      {"Note", "<X></Pwd></X>", false},
      {"Note", "<Zed>", true},     // a tag of its own, found nowhere else
      {"Other", "</Zed>", false},  // would close it
      {"PubRoot", "/home/a<b", true},
      {"MAP", "<VIRTUALPATH>music</VIRTUALPATH>\n<LOCALPATH>/srv/music</LOCALPATH>\n", true},
      {"Bad Key", "x", false},
      {"Configuration", "x", false},  // a second root element inside the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    const std::string before = testsupport::ReadBytes(home / "config.xml");
    EXPECT_EQ(config.SetString(c.key, c.value), c.stored);
    if (c.stored) {
      EXPECT_EQ(config.GetString(c.key), c.value);
    } else {
      EXPECT_EQ(testsupport::ReadBytes(home / "config.xml"), before);
    }
    EXPECT_EQ(config.GetString("VerSvr"), "127.0.0.1");
    EXPECT_EQ(config.GetString("VerSvrPubKey"), "");
    EXPECT_EQ(config.GetString("Pwd"), "c2VjcmV0");
    EXPECT_EQ(config.GetString("A"), "Rex");
  }
}

}  // namespace
