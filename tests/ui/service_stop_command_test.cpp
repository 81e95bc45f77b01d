/*
 * Sends the stop command over real loopback TCP and checks the exact bytes that arrive, or that
 * none do. Each test makes a temporary home, writes a port into its config.xml and passes the home
 * to SendStopServiceCommand. ScriptedListener collects the bytes on a thread of its own, so the
 * sender can run on the test's thread. A listener has to exist before the config is written,
 * because its port is not known earlier.
 */
#include "ui/core/service_stop_command.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/admin_cookie.h"
#include "common/net/local_peer.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

// A listener on a loopback port of its own that takes one connection and records every byte
// sent on it until the sender closes.
class ScriptedListener {
 public:
  // The system picks the port, as the address leaves it 0, and getsockname reads it back. The
  // socket listens before the thread starts, so a sender may connect at once and wait in the
  // backlog.
  ScriptedListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(fd_, 1);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      pollfd p{fd_, POLLIN, 0};
      // Gives up after five seconds without a connection, so that joining the thread does not hang
      // a test whose sender never connects.
      if (::poll(&p, 1, 5000) != 1) return;
      const int link = ::accept(fd_, nullptr, nullptr);
      char buffer[4096];
      for (ssize_t n; (n = ::recv(link, buffer, sizeof buffer, 0)) > 0;)
        received_.append(buffer, static_cast<size_t>(n));
      ::close(link);
    });
  }
  ~ScriptedListener() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  uint16_t port() const { return port_; }
  // Everything received, once the sender has closed.
  std::string Received() {
    // Joining waits for the sender's close and makes received_, which the thread fills without a
    // lock, readable here. Call this once: a second join on the finished thread throws.
    thread_.join();
    return received_;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::string received_;
};

// Puts the payload's length in front as four bytes, lowest first: the 24-byte stop command is
// preceded by 24, 0, 0, 0.
std::string Framed(const std::string& payload) {
  const auto n = static_cast<uint32_t>(payload.size());
  return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 24)} +
         payload;
}

// The explicit length keeps the closing NUL: 22 characters of markup, the newline and the NUL make
// 24.
const std::string kStopCommand("<Cmd>STOPSERVICE</Cmd>\n\0", 24);

void WriteConfig(const std::string& home, uint16_t port) {
  std::ofstream(home + "/config.xml", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Configuration>\r\n<AdminPort>" << port
      << "</AdminPort>\r\n</Configuration>\r\n";
}

// The command goes to the configured command port, framed, after the link's cookie.
TEST(ServiceStopCommandTest, SendsTheCookieThenTheFramedCommand) {
  testsupport::TempDir home;
  std::filesystem::create_directories(home / "Doc");
  const std::string cookie = CreateAdminCookie(home.path());
  ASSERT_FALSE(cookie.empty());
  ScriptedListener service;
  WriteConfig(home.path(), service.port());
  EXPECT_TRUE(SendStopServiceCommand(home.path()));
  EXPECT_EQ(service.Received(), Framed(AdminCookieFrame(cookie)) + Framed(kStopCommand));
}

TEST(ServiceStopCommandTest, WithoutACookieOnlyTheCommandIsSent) {
  testsupport::TempDir home;
  ScriptedListener service;
  WriteConfig(home.path(), service.port());
  EXPECT_TRUE(SendStopServiceCommand(home.path()));
  EXPECT_EQ(service.Received(), Framed(kStopCommand));
}

// Another local user listening on the command port is sent nothing: not the cookie, not the
// command. The refusal names the port and the user who holds it.
TEST(ServiceStopCommandTest, AnotherUsersListenerIsSentNothing) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "another user needs root";
  testsupport::TempDir home;
  std::filesystem::create_directories(home / "Doc");
  ASSERT_FALSE(CreateAdminCookie(home.path()).empty());
  testsupport::OtherUserListener squatter;
  ASSERT_TRUE(squatter.Listening());
  WriteConfig(home.path(), squatter.Port());
  testsupport::StartLogCapture();
  EXPECT_FALSE(SendStopServiceCommand(home.path()));
  const std::string lines = testsupport::TakeLogCapture();
  // Waits for the connection to end first; an empty Received() read earlier would prove nothing.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return squatter.Ended() == 1; }));
  EXPECT_EQ(squatter.Received(), "");
  EXPECT_EQ(lines, "Vorn: the service is not asked to stop: 127.0.0.1:" + std::to_string(squatter.Port()) +
                       " is held by a program of " + net::OwnerText(testsupport::OtherUserId()) +
                       ", not of this user; nothing is sent to it\n");
}

TEST(ServiceStopCommandTest, NobodyListeningIsReported) {
  testsupport::TempDir home;
  WriteConfig(home.path(), testsupport::FreePort(SOCK_STREAM));
  EXPECT_FALSE(SendStopServiceCommand(home.path(), 500));
}

}  // namespace
