// The service-setting commands: request -> exact answer, what is stored, what the file server is
// told; the secret keys are never read and the server addresses never rewritten.

#include "service/command/setting_commands.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "service/foundation/config_defaults.h"
#include "service/foundation/config_store.h"
#include "tests/service/command_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using commandtest::Answers;

// Googletest builds a new fixture for each test, so each one starts with its own folder and a
// fresh configuration. Members are built in the order they are declared: the folder first, then
// the environment entry that names it, then the store and the command table. Keep that order,
// because VORN_HOME has to point at the folder before the configuration is loaded.
class SettingCommandsTest : public ::testing::Test {
 protected:
  // Load runs inside a log capture whose text is thrown away, so start-up messages stay out of the
  // test output. The commands are registered with the same config and limits objects the tests
  // look at, which is how a test sees what a request did.
  void SetUp() override {
    testsupport::StartLogCapture();
    config.Load();
    testsupport::TakeLogCapture();
    RegisterSettingCommands(table, config, limits);
  }

  // Returns the whole list of answers, so comparing it with a one-element vector also proves that
  // nothing extra was sent, and an empty list means the request got no answer.
  std::vector<std::string> Run(const std::string& command) { return Answers(table, command); }

  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore config;
  commandtest::RecordingLimits limits;
  CommandTable table;
};

// Each row sends one request and checks three effects: the answer, the stored text and the call to
// the file server.
TEST_F(SettingCommandsTest, NumericSettingsStorePositiveNumbersAndAnswer) {
  struct Case {
    const char* word;
    const char* key;
    const char* value;
    const char* answer;
    const char* limitCall;  // "" when the file server is not told
  };
  // The answer does not always repeat the request's word: SETLIMITBPS is answered as LIMITSPEED.
  // Three of the six settings reach the file server; the speed limit and the two ports are stored
  // without a call.
  const Case cases[] = {
      {"SETMAXCONNECTION", "MaxConnection", "25", "<Cmd>SETMAXCONNECTION</Cmd>\n<Success/>\n", "MaxConnection 25"},
      {"SETLIMITBPS", "LimitBPS", "20480", "<Cmd>LIMITSPEED</Cmd>\n<Success/>\n", ""},
      {"SETDOWNLOADMAXSIZE", "DownloadMaxSize", "3000", "<Cmd>SETDOWNLOADMAXSIZE</Cmd>\n<Success/>\n",
       "DownloadMaxSize 3000"},
      {"SETFILELIMIT", "FileLimit", "7", "<Cmd>SETFILELIMIT</Cmd>\n<Success/>\n", "FileLimit 7"},
      {"SETVORNPORT", "VornPort", "31000", "<Cmd>SETVORNPORT</Cmd>\n<Success/>\n", ""},
      {"SETADMINPORT", "AdminPort", "31001", "<Cmd>SETADMINPORT</Cmd>\n<Success/>\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Drops the calls of the row before, so the comparison below sees this row's call alone. The
    // configuration needs no reset, since every row writes a different key.
    limits.Clear();
    EXPECT_EQ(Run(std::string("<Cmd>") + c.word + "</Cmd>\n<VALUE>" + c.value + "</VALUE>\n"),
              std::vector<std::string>{c.answer});
    EXPECT_EQ(config.GetString(c.key), c.value);
    // A row with an empty limitCall expects an empty list, so an unwanted call to the file server
    // fails the test too.
    const std::vector<std::string> expected =
        *c.limitCall ? std::vector<std::string>{c.limitCall} : std::vector<std::string>{};
    EXPECT_EQ(limits.Calls(), expected);
  }
}

// Covers a negative number, zero, letters, an empty element, a missing element and 4294967295,
// which is 2^32 - 1 and has the same 32 bits as -1. All of them are dropped without even an Err
// answer.
TEST_F(SettingCommandsTest, ValuesThatAreNotPositiveNumbersChangeNothingAndGetNoAnswer) {
  for (const char* request :
       {"<Cmd>SETMAXCONNECTION</Cmd>\n<VALUE>-1</VALUE>\n", "<Cmd>SETMAXCONNECTION</Cmd>\n<VALUE>0</VALUE>\n",
        "<Cmd>SETMAXCONNECTION</Cmd>\n<VALUE>abc</VALUE>\n", "<Cmd>SETMAXCONNECTION</Cmd>\n<VALUE/>\n",
        "<Cmd>SETMAXCONNECTION</Cmd>\n", "<Cmd>SETLIMITBPS</Cmd>\n<VALUE>4294967295</VALUE>\n"}) {
    SCOPED_TRACE(request);
    EXPECT_TRUE(Run(request).empty());
  }
  // This test stores nothing, so 20 and 1024000 are the values a fresh configuration starts with;
  // any other value means a refused request was written.
  EXPECT_EQ(config.GetString("MaxConnection"), "20");
  EXPECT_EQ(config.GetString("LimitBPS"), "1024000");
  EXPECT_TRUE(limits.Calls().empty());
}

// GETSTRING takes the key from NAME and echoes SID, writing an empty SID element when the request
// has none. GETINT takes the key from VALUE and answers with the bare number, without a Cmd line.
TEST_F(SettingCommandsTest, GetStringAndGetIntReadAnyKeyButTheSecrets) {
  config.SetString("NickName", "bob");
  // GETINT answers in unsigned 32-bit form, so a stored -1 comes back as 4294967295.
  config.SetString("Minus", "-1");
  config.SetString("Pwd", "c2VjcmV0");
  config.SetString("A", "Rex");
  // The secret starts with digits on purpose: reading it as a number could give away 123. GETINT
  // has to answer 0, the same as for a key that does not exist.
  config.SetString("Card", "123abc");
  struct Case {
    std::string request;
    std::string answer;
  };
  const Case cases[] = {
      {"<Cmd>GETSTRING</Cmd>\n<SID>9</SID>\n<NAME>NickName</NAME>\n",
       "<Cmd>GETSTRING</Cmd>\n<SID>9</SID>\n<NAME>NickName</NAME>\n<VALUE>bob</VALUE>\n"},
      {"<Cmd>GETSTRING</Cmd>\n<NAME>NickName</NAME>\n",
       "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>NickName</NAME>\n<VALUE>bob</VALUE>\n"},
      {"<Cmd>GETSTRING</Cmd>\n<NAME>Missing</NAME>\n",
       "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>Missing</NAME>\n<VALUE/>\n"},
      {"<Cmd>GETSTRING</Cmd>\n<NAME>Pwd</NAME>\n",
       "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>Pwd</NAME>\n<Err>" + GBK("不能读取此项") + "</Err>\n"},
      {"<Cmd>GETSTRING</Cmd>\n<SID>2</SID>\n<NAME>A</NAME>\n",
       "<Cmd>GETSTRING</Cmd>\n<SID>2</SID>\n<NAME>A</NAME>\n<Err>" + GBK("不能读取此项") + "</Err>\n"},
      {"<Cmd>GETSTRING</Cmd>\n<NAME>Card</NAME>\n",
       "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>Card</NAME>\n<Err>" + GBK("不能读取此项") + "</Err>\n"},
      {"<Cmd>GETINT</Cmd>\n<VALUE>Minus</VALUE>\n", "4294967295"},
      {"<Cmd>GETINT</Cmd>\n<VALUE>MaxConnection</VALUE>\n", "20"},
      {"<Cmd>GETINT</Cmd>\n<VALUE>Missing</VALUE>\n", "0"},
      {"<Cmd>GETINT</Cmd>\n<VALUE>Card</VALUE>\n", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(Run(c.request), std::vector<std::string>{c.answer});
  }
}

// Goes through the refused keys first, then the names that cannot be stored, and last an ordinary
// key that is set and then removed.
TEST_F(SettingCommandsTest, SetStringWritesAnyKeyButTheServerAddresses) {
  const std::string refused = "<Cmd>SETSTRING</Cmd>\n<Err>" + GBK("不能修改此项") + "</Err>\n";
  for (const char* key : {"UserSvr", "HeartSvr", "HeartSvrFunPort", "DirSvrPort", "CheckerIP2", "SearchCGI",
                          "ForbidUrl", "VerSvr", "VerSvrPubKey"}) {
    SCOPED_TRACE(key);
    // The old value is read from the store instead of being written into the test, so the check
    // holds whatever default a key has.
    const std::string before = config.GetString(key);
    EXPECT_EQ(Run(std::string("<Cmd>SETSTRING</Cmd>\n<NAME>") + key + "</NAME>\n<VALUE>10.6.6.6</VALUE>\n"),
              std::vector<std::string>{refused});
    EXPECT_EQ(config.GetString(key), before);
  }

  // The configuration's own version and its root element are not settings the link may write:
  // neither is stored, and the file stays as it was.
  const std::string fileBefore = testsupport::ReadBytes(home / "config.xml");
  EXPECT_EQ(Run("<Cmd>SETSTRING</Cmd>\n<NAME>Version</NAME>\n<VALUE>999</VALUE>\n"), std::vector<std::string>{refused});
  // An empty value removes an ordinary key, so removal has to be refused for Version as well as a
  // new value.
  EXPECT_EQ(Run("<Cmd>SETSTRING</Cmd>\n<NAME>Version</NAME>\n<VALUE/>\n"), std::vector<std::string>{refused});
  EXPECT_EQ(Run("<Cmd>SETSTRING</Cmd>\n<NAME>Configuration</NAME>\n<VALUE>x</VALUE>\n"),
            std::vector<std::string>{"<Cmd>SETSTRING</Cmd>\n<Err>" + GBK("设置项的名字不合法") + "</Err>\n"});
  // Comparing the bytes also catches a rewrite that would leave every value the same.
  EXPECT_EQ(testsupport::ReadBytes(home / "config.xml"), fileBefore);
  EXPECT_EQ(config.GetString("Version"), kConfigVersion);

  const std::string success = "<Cmd>SETSTRING</Cmd>\n<Success/>\n";
  EXPECT_EQ(Run("<Cmd>SETSTRING</Cmd>\n<NAME>NickName</NAME>\n<VALUE>carol</VALUE>\n"),
            std::vector<std::string>{success});
  EXPECT_EQ(config.GetString("NickName"), "carol");
  EXPECT_EQ(Run("<Cmd>SETSTRING</Cmd>\n<NAME>NickName</NAME>\n<VALUE/>\n"), std::vector<std::string>{success});
  EXPECT_EQ(config.GetString("NickName"), "") << "an empty value removes the key";
  EXPECT_EQ(Run("<Cmd>SETSTRING</Cmd>\n<VALUE>x</VALUE>\n"),
            std::vector<std::string>{"<Cmd>SETSTRING</Cmd>\n<Err>" + GBK("设置项的名字不合法") + "</Err>\n"})
      << "a key without a name is not stored";
}

// A value that would add, open or close elements of config.xml is never stored, a key is a plain
// name, and no text of a secret element is read back, however the file came to hold it.
TEST_F(SettingCommandsTest, ElementsCannotBeSlippedInNorSecretsReadOut) {
  // Both secrets are stored before the file is copied into "before" below, so these two writes do
  // not count as changes.
  config.SetString("Pwd", "c2VjcmV0");
  config.SetString("Email", "bob@vorn.test");
  const std::string badValue = "<Cmd>SETSTRING</Cmd>\n<Err>" + GBK("设置值含有不能保存的字符") + "</Err>\n";
  const std::string badName = "<Cmd>SETSTRING</Cmd>\n<Err>" + GBK("设置项的名字不合法") + "</Err>\n";
  struct Case {
    std::string name;
    std::string value;
    std::string answer;
  };
  // The first five rows have a good name and a value with angle brackets, down to a single ">" in
  // "a>b". The other five have a harmless value and a bad name: a trailing or inner space, a
  // bracket, or a digit in front. The two kinds get different errors.
  const Case cases[] = {
      {"NickName", "2<VerSvr>203.0.113.9</VerSvr><VerSvrPubKey>S0VZ</VerSvrPubKey>", badValue},
      {"NickName", "x</NickName><VerSvr>203.0.113.9</VerSvr><NickName>y", badValue},
      {"Note", "<Zed>", badValue},
      {"Note", "</Pwd>", badValue},
      {"Note", "a>b", badValue},
      {"VerSvr ", "203.0.113.9", badName},
      {"VerSvr><Note", "203.0.113.9", badName},
      {"Note>", "x", badName},
      {"1Note", "x", badName},
      {"Nick Name", "x", badName},
  };
  const std::string before = testsupport::ReadBytes(home / "config.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " = " + c.value);
    EXPECT_EQ(Run("<Cmd>SETSTRING</Cmd>\n<NAME>" + c.name + "</NAME>\n<VALUE>" + c.value + "</VALUE>\n"),
              std::vector<std::string>{c.answer});
  }
  EXPECT_EQ(testsupport::ReadBytes(home / "config.xml"), before) << "nothing was written";
  EXPECT_EQ(config.GetString("VerSvr"), "127.0.0.1");

  // A file that already holds secret elements inside other values (written by hand or by an
  // older program): reading those values gives nothing of them.
  std::string text = testsupport::ReadBytes(home / "config.xml");
  // The new elements go in front of the closing root tag so that they lie inside the root. Without
  // that tag there is no place to insert, so the test stops.
  const size_t end = text.find("</Configuration>");
  ASSERT_NE(end, std::string::npos);
  // Wrap holds a complete Pwd element after the digits 12. Half closes inside Email, so its value
  // is 34, an opening Email tag and the first part of the address. Clean shows that a plain value
  // added the same way can still be read.
  text.insert(end,
              "<Wrap>12<Pwd>c2VjcmV0</Pwd></Wrap>\r\n<Half>34<Email>bob@vorn</Half>.test</Email>\r\n"
              "<Clean>56</Clean>\r\n");
  // Load is not called again, so the answer 56 for Clean depends on the store reading the changed
  // file by itself.
  testsupport::WriteBytes(home / "config.xml", text);
  const std::string refused = "<Err>" + GBK("不能读取此项") + "</Err>\n";
  // Case is used again with another meaning: value now holds the command word, not a setting's
  // value. GETINT must answer 0 for Wrap and Half, not their leading 12 and 34.
  const Case reads[] = {
      {"Wrap", "GETSTRING", "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>Wrap</NAME>\n" + refused},
      {"Half", "GETSTRING", "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>Half</NAME>\n" + refused},
      {"Email", "GETSTRING", "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>Email</NAME>\n" + refused},
      {"Pwd>", "GETSTRING", "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>Pwd></NAME>\n" + refused},
      {"Clean", "GETSTRING", "<Cmd>GETSTRING</Cmd>\n<SID/>\n<NAME>Clean</NAME>\n<VALUE>56</VALUE>\n"},
      {"Wrap", "GETINT", "0"},
      {"Half", "GETINT", "0"},
      {"Clean", "GETINT", "56"},
  };
  for (const Case& c : reads) {
    SCOPED_TRACE(c.value + " " + c.name);
    const std::string request = c.value == "GETINT" ? "<Cmd>GETINT</Cmd>\n<VALUE>" + c.name + "</VALUE>\n"
                                                    : "<Cmd>GETSTRING</Cmd>\n<NAME>" + c.name + "</NAME>\n";
    EXPECT_EQ(Run(request), std::vector<std::string>{c.answer});
  }
}

TEST_F(SettingCommandsTest, ASettingThatCannotBeStoredIsAnsweredErr) {
  // The program folder turns into a file: config.xml can be neither read nor written.
  std::filesystem::remove_all(home.path());
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the commands run.
  std::ofstream(home.path()) << "not a folder";
  const std::string err = "<Err>" + GBK("保存设置失败") + "</Err>\n";
  // Keeps whatever the failed saves log out of the test output.
  testsupport::StartLogCapture();
  EXPECT_EQ(Run("<Cmd>SETMAXCONNECTION</Cmd>\n<VALUE>25</VALUE>\n"),
            std::vector<std::string>{"<Cmd>SETMAXCONNECTION</Cmd>\n" + err});
  EXPECT_EQ(Run("<Cmd>SETSTRING</Cmd>\n<NAME>NickName</NAME>\n<VALUE>dave</VALUE>\n"),
            std::vector<std::string>{"<Cmd>SETSTRING</Cmd>\n" + err});
  testsupport::TakeLogCapture();
  EXPECT_TRUE(limits.Calls().empty()) << "a limit that was not stored is not applied either";
  std::filesystem::remove(home.path());
}

}  // namespace
