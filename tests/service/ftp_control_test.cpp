#include "service/transfer/ftp_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "common/log_quote.h"
#include "platform/clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_ftp_server.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::ScriptedFtpServer;

// The result of a call made on another thread, failing the test when it does not come in time.
template <typename T>
T Within(std::future<T>& result) {
  // A deferred future would report neither ready nor timeout and fail here as well, so callers
  // launch with std::launch::async.
  if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "no result in time";
    // Leaving by return or exception would not help either: the future of std::async waits in its
    // destructor until the call ends, so the test would hang.
    std::abort();  // the call still runs and uses the test's objects
  }
  // get() rethrows what the call threw and leaves the future without a state, so each future can
  // be passed here once.
  return result.get();
}

struct PassiveCase {
  const char* reply;
  bool ok;
  const char* address;
  uint16_t port;
};

// gtest prints parameters through this overload. The line end is cut off so that a reply stays on
// one line in the test listing.
void PrintTo(const PassiveCase& c, std::ostream* os) {
  std::string reply = c.reply;
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  *os << '"' << reply << '"';
}

class FtpPassiveReply : public ::testing::TestWithParam<PassiveCase> {};

TEST_P(FtpPassiveReply, Parses) {
  std::string address;
  uint16_t port = 0;
  EXPECT_EQ(ParsePassiveReply(GetParam().reply, address, port), GetParam().ok) << GetParam().reply;
  // The outputs are compared for accepted replies only; what a refused reply leaves in them is not
  // part of the test.
  if (GetParam().ok) {
    EXPECT_EQ(address, GetParam().address);
    EXPECT_EQ(port, GetParam().port);
  }
}

// The last two numbers are the port's high and low byte: 19,137 gives 19 * 256 + 137 = 5001, and
// 255,255 gives 65535. Blanks after the commas are accepted. Missing parentheses, five numbers
// instead of six, a 256, a letter or an empty list make the reply invalid.
INSTANTIATE_TEST_SUITE_P(
    Table, FtpPassiveReply,
    ::testing::Values(PassiveCase{"227 Entering Passive Mode (10,0,0,5,19,137).\r\n", true, "10.0.0.5", 5001},
                      PassiveCase{"227 ok (127,0,0,1,0,21)", true, "127.0.0.1", 21},
                      PassiveCase{"227 ok (192, 168, 1, 2, 255, 255)", true, "192.168.1.2", 65535},
                      PassiveCase{"227 Entering Passive Mode 10,0,0,5,19,137", false, "", 0},
                      PassiveCase{"227 ok (10,0,0,5,19)", false, "", 0},
                      PassiveCase{"227 ok (10,0,0,5,19,256)", false, "", 0},
                      PassiveCase{"227 ok (10,0,0,x,19,137)", false, "", 0}, PassiveCase{"227 ok ()", false, "", 0}));

class FtpControlTest : public ::testing::Test {
 protected:
  // A control connection to a scripted server; Connect's result.
  int ConnectTo(ScriptedFtpServer& server) { return control_.Connect("127.0.0.1", server.Port()); }

  // Declared before control_, which takes it in its constructor: members are built in this order
  // and destroyed in reverse, so the clock outlives the connection.
  platform::Clock clock_;
  FtpControl control_{clock_};
};

struct GreetingCase {
  // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> lines;
  int result;
};

void PrintTo(const GreetingCase& c, std::ostream* os) { *os << c.name; }

// FtpControlTest is a plain fixture, so the parameter comes in through WithParamInterface instead
// of TestWithParam.
class FtpGreeting : public FtpControlTest, public ::testing::WithParamInterface<GreetingCase> {};

TEST_P(FtpGreeting, TheLastLineOfTheReplyDecidesAndEveryLineIsPrinted) {
  ScriptedFtpServer::Script script;
  script.greeting = GetParam().lines;
  // 230 to USER completes the login without PASS, so one answer is enough for the check at the
  // end.
  script.userReply = "230 welcome";
  ScriptedFtpServer server(script);
  std::string console;
  EXPECT_EQ(testsupport::CapturingLog(console, [&] { return ConnectTo(server); }), GetParam().result);
  for (const std::string& line : GetParam().lines) {
    EXPECT_NE(console.find("<RES>" + QuoteForLog(line) + "</RES>"), std::string::npos) << console;
  }
  // The reply was read to its end: the next answer is the one to USER.
  if (GetParam().result == 1) {
    EXPECT_EQ(control_.Login("anonymous", "x@y.com"), 1);
  }
}

// A dash after the code opens a multi-line reply, which ends at the same code followed by a space.
// "230 not the end" has the form of a last line but not the opening 220, so reading goes on to
// "220 ready". A 421 gives 0: the server was reached but refused.
INSTANTIATE_TEST_SUITE_P(Table, FtpGreeting,
                         ::testing::Values(GreetingCase{"OneLine", {"220 ready"}, 1},
                                           GreetingCase{"MultiLine", {"220-Welcome", "220 ready"}, 1},
                                           GreetingCase{"MultiLineWithUntaggedLines",
                                                        {"220-Welcome", "  be nice", "230 not the end", "220 ready"},
                                                        1},
                                           GreetingCase{"Busy", {"421 too many users"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FtpControlTest, AServerThatIsNotThereFailsTheConnection) {
  // -1 tells a connection that was never made from the 0 of a refusing greeting.
  EXPECT_EQ(control_.Connect("127.0.0.1", testsupport::FreePort(SOCK_STREAM)), -1);
}

struct LoginCase {
  const char* name;
  const char* userReply;
  const char* passReply;
  int result;
  bool passSent;
  // What User() gives afterwards. A name is recorded only when PASS was accepted; a login finished
  // by 230 to USER returns 1 and still leaves it empty.
  const char* recordedUser;
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class FtpLogin : public FtpControlTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(FtpLogin, AnswersToUserAndPass) {
  ScriptedFtpServer::Script script;
  script.userReply = GetParam().userReply;
  script.passReply = GetParam().passReply;
  ScriptedFtpServer server(script);
  ASSERT_EQ(ConnectTo(server), 1);
  EXPECT_EQ(control_.Login("anonymous", "abcde123@fghi.com"), GetParam().result);
  EXPECT_TRUE(server.Received("USER anonymous"));
  EXPECT_EQ(server.Received("PASS abcde123@fghi.com"), GetParam().passSent);
  EXPECT_EQ(control_.User(), GetParam().recordedUser);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FtpLogin,
    ::testing::Values(LoginCase{"UserAnswered230SendsNoPass", "230 no password needed", "", 1, false, ""},
                      LoginCase{"PasswordAccepted", "331 password please", "230 in", 1, true, "anonymous"},
                      LoginCase{"PasswordRefused", "331 password please", "530 no", 0, true, ""},
                      LoginCase{"UserRefused", "530 go away", "", 0, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
  const char* reply;
  int result;
  uint64_t size;  // what the output holds afterwards (7 when untouched)
  // The reply's code is kept even when Size fails: "213 unknown" gives -1 with LastCode() 213.
  int code;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << '"' << c.reply << '"'; }

class FtpSize : public FtpControlTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FtpSize, ReadsTheNumberOfA2xxAnswer) {
  ScriptedFtpServer::Script script;
  script.sizeReply = GetParam().reply;
  ScriptedFtpServer server(script);
  ASSERT_EQ(ConnectTo(server), 1);
  // A start value that no reply in the table contains, so an output written on failure would show.
  uint64_t size = 7;
  EXPECT_EQ(control_.Size("/f.bin", size), GetParam().result);
  EXPECT_EQ(size, GetParam().size);
  EXPECT_EQ(control_.LastCode(), GetParam().code);
}

// 5000000000 is above 4294967295, the largest 32-bit value, so a size cut to 32 bits would fail
// here.
INSTANTIATE_TEST_SUITE_P(Table, FtpSize,
                         ::testing::Values(SizeCase{"213 123456", 1, 123456, 213},
                                           SizeCase{"213 5000000000", 1, 5000000000u, 213},
                                           SizeCase{"550 no such file", -1, 7, 550},
                                           SizeCase{"213 unknown", -1, 7, 213}));

TEST_F(FtpControlTest, AnArgumentWithALineBreakOrAZeroByteIsNeverSent) {
  ScriptedFtpServer server({});
  ASSERT_EQ(ConnectTo(server), 1);
  // CR LF ends an FTP command, so the rest of such a path would reach the server as a second
  // command. The third path needs its length, 6 + 1 + 4 = 11, because a string built from the bare
  // literal would stop at the zero byte.
  for (const std::string& path :
       {std::string("/f.bin\r\nDELE /g.bin"), std::string("/f.bin\nDELE /g.bin"), std::string("/f.bin\0DELE", 11)}) {
    uint64_t size = 0;
    EXPECT_EQ(control_.Size(path, size), -1);
  }
  std::string reply;
  ASSERT_EQ(control_.SendCommand("NOOP", "", reply), 1);  // the connection still works
  // NOOP was answered on the same connection, so anything sent before it would be in this list
  // too. The entry ends in a space because the argument is empty.
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"NOOP "});
}

TEST_F(FtpControlTest, TheDataConnectionGoesToTheServerWhateverThePassiveAnswerNames) {
  ScriptedFtpServer::Script script;
  script.content = "the file";
  script.pasvAddress = "127,0,0,2";  // nobody listens there
  ScriptedFtpServer server(script);
  ASSERT_EQ(ConnectTo(server), 1);
  std::string console;
  EXPECT_EQ(testsupport::CapturingLog(console, [&] { return control_.Passive(); }), 1);
  EXPECT_TRUE(control_.PassiveMode());
  EXPECT_NE(console.find("PASV answer names \"127.0.0.2\""), std::string::npos);
  std::string reply;
  ASSERT_EQ(control_.SendCommand("RETR", "/f.bin", reply), 1);
  // Eight bytes leave no room for a terminator, so the string below is built with its length.
  char data[8] = {};
  EXPECT_EQ(control_.DataSocket().ReceiveAll(data, 8), 8);
  EXPECT_EQ(std::string(data, 8), "the file");
  // The answer named another address, so this one connection shows that the client went to the
  // host of its control connection.
  EXPECT_EQ(server.DataConnections(), 1);
}

TEST_F(FtpControlTest, AWakeUpEndsAControlReadWithMinus9999) {
  ScriptedFtpServer server({});
  ASSERT_EQ(ConnectTo(server), 1);
  auto read = std::async(std::launch::async, [&] {
    std::string line;
    return control_.ReadReply(line);  // the server says nothing unasked
  });
  // Still waiting after 50 ms: the read blocks, so its later return is the work of the wake-up.
  EXPECT_EQ(read.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  control_.Interrupt();
  EXPECT_EQ(Within(read), NetSocket::kInterrupted);
}

TEST_F(FtpControlTest, AWakeUpEndsADataReadWithMinus9999AndClearingItLetsTheNextReadWork) {
  ScriptedFtpServer::Script script;
  script.content = std::string(5000, 'x');
  // The read wants 5000 bytes and the server pauses after 1000, so it cannot finish by itself.
  script.stallAfter = 1000;
  ScriptedFtpServer server(script);
  ASSERT_EQ(ConnectTo(server), 1);
  ASSERT_EQ(control_.Passive(), 1);
  std::string reply;
  ASSERT_EQ(control_.SendCommand("RETR", "/f.bin", reply), 1);
  auto read = std::async(std::launch::async, [&] {
    std::vector<char> data(5000);
    return control_.DataSocket().ReceiveAll(data.data(), 5000);
  });
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Stalled(); }));
  control_.Interrupt();
  EXPECT_EQ(Within(read), NetSocket::kInterrupted);

  // A wake-up that no read took is dropped before new work.
  control_.Interrupt();
  // Without this the pending wake-up would end the next read in place of the server's reply.
  control_.ClearInterrupt();
  control_.CloseData();
  // Reading the closing answer shows that the control connection outlived both wake-ups.
  EXPECT_GT(control_.ReadReply(reply), 0);
  EXPECT_EQ(control_.LastCode(), 226);
}

}  // namespace
