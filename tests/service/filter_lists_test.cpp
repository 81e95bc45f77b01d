/*
 * Runs the filter list fetch against loopback sockets and checks the result bits, the config and
 * the files left under a temporary home. Each test points VORN_HOME at its own directory, sets a
 * place for both lists in the config, calls the fetch and then looks at what changed. One helper
 * hands out URLs that refuse connections, the other serves a single canned answer from a thread.
 * Between them a test decides which list can succeed, without leaving the machine.
 */
#include "service/foundation/filter_lists.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/http_get.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/foundation/word_filter.h"
#include "tests/service/protected_list.h"
#include "tests/support/default_keys.h"
#include "tests/support/held_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/temp_dir.h"

namespace {

// Places of the lists on a port of the test's own that refuses every connection.
class NowhereToFetch {
 public:
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + closed_.Text() + path; }
  // One place per list, forbidden words first and messages second. A fetch that turns to these
  // places is refused as well, so only the configured URL can succeed.
  FilterListPlaces Places() const { return {{Url("/file/forbidden.en")}, {Url("/file/msgflt.en")}}; }

 private:
  testsupport::HeldPort closed_{SOCK_STREAM};
};

// Answers one HTTP request on 127.0.0.1 with a body, then closes.
class OneAnswerServer {
 public:
  explicit OneAnswerServer(std::string body) : body_(std::move(body)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0 from the initializer, so the kernel picks a free port and getsockname below
    // reads it back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, when fd_ and port_ are set. The socket already listens, so a client may
    // connect before Serve reaches accept.
    thread_ = std::thread([this] { Serve(); });
  }
  // The shutdown wakes an accept that no client ever reached; without it the join would hang. The
  // descriptor is closed only after the join, so the thread never uses a closed or reused number.
  ~OneAnswerServer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  // Read it only after the client has its answer: Serve appends to it from its own thread until
  // then.
  const std::string& request() const { return request_; }

 private:
  void Serve() {
    // Accepts once, so a second connection to the same server gets no answer.
    int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    char buf[1024];
    // The request may come in pieces. Searching the whole text each time also finds a pair of
    // newlines split between two reads.
    while (request_.find("\n\n") == std::string::npos) {
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request_.append(buf, static_cast<size_t>(n));
    }
    // MSG_NOSIGNAL in the send below turns a client that hangs up early into an ignored error
    // instead of a SIGPIPE that would end the test program.
    std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body_.size()) + "\r\n\r\n" + body_;
    (void)!::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(c);
  }

  std::string body_;
  std::string request_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(FilterLists, FetchesTheConfiguredListAndLoadsItsWords) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  ConfigStore config;
  testsupport::StartLogCapture();
  config.Load();
  OneAnswerServer server(testsupport::ProtectedListBytes({"warez"}));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/file/forbidden.en";
  config.SetString("ForbidUrl", url);
  const NowhereToFetch nowhere;
  config.SetString("MsgFltUrl", nowhere.Url("/file/msgflt.en"));

  const int bits = PrepareFilters(config, std::time(nullptr), nowhere.Places());
  testsupport::TakeLogCapture();
  // Each list has its own bit, so one can succeed while the other fails.
  EXPECT_EQ(bits & kForbiddenListFetched, kForbiddenListFetched);
  EXPECT_EQ(bits & kMessageListFetched, 0) << "nothing serves the message list";
  // rfind from position 0 is a prefix test. The request line carries the full URL, not just the
  // path.
  EXPECT_EQ(server.request().rfind("GET " + url + " HTTP/1.0", 0), 0u) << server.request();
  EXPECT_EQ(config.GetString("ForbidUrl"), url) << "a working configured place is kept";

  ForbiddenWordSet words;
  WordFilter files(0, words, testsupport::DefaultCodec());
  EXPECT_TRUE(files.Loaded());
  // The served word is lower case and stands alone; the match must ignore case and look inside a
  // longer text.
  EXPECT_TRUE(files.ContainsForbiddenWord("free WAREZ"));
  EXPECT_TRUE(files.HasHiddenSuffix("a.blk"));
}

TEST(FilterLists, ListThatCannotBeFetchedKeepsItsOldFileAndPlace) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  std::filesystem::create_directories(home / "data");
  testsupport::WriteProtectedList(home / "data/forbidden.en", {"old"});
  // 86400 seconds make the file one day old against the time passed to the fetch.
  ASSERT_TRUE(platform::SetModifiedTime(home / "data/forbidden.en", std::time(nullptr) - 86400));
  ConfigStore config;
  testsupport::StartLogCapture();
  const NowhereToFetch nowhere;
  const std::string url = nowhere.Url("/file/forbidden.en");
  config.SetString("ForbidUrl", url);
  config.SetString("MsgFltUrl", nowhere.Url("/file/msgflt.en"));
  const int bits = FetchFilterLists(config, std::time(nullptr), kFilterListsBudget, nowhere.Places());
  testsupport::TakeLogCapture();
  EXPECT_EQ(bits & kForbiddenListFetched, 0);
  EXPECT_EQ(config.GetString("ForbidUrl"), url);
  // Compares sizes only, which is enough to notice a file that was emptied or cut short.
  EXPECT_EQ(testsupport::ProtectedListBytes({"old"}).size(), std::filesystem::file_size(home / "data/forbidden.en"));
}

TEST(FilterLists, ListLongerThanAListMayHoldIsRefused) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  ConfigStore config;
  testsupport::StartLogCapture();
  // One byte over the limit, announced truthfully in Content-Length.
  OneAnswerServer server(std::string(kMaxWordListBytes + 1, 'w'));
  config.SetString("ForbidUrl", "http://127.0.0.1:" + std::to_string(server.port()) + "/file/forbidden.en");
  const NowhereToFetch nowhere;
  config.SetString("MsgFltUrl", nowhere.Url("/file/msgflt.en"));
  const int bits = FetchFilterLists(config, std::time(nullptr), kFilterListsBudget, nowhere.Places());
  testsupport::TakeLogCapture();
  EXPECT_EQ(bits & kForbiddenListFetched, 0);
  // No file existed before the call, so finding one would mean the refused body was written.
  EXPECT_FALSE(std::filesystem::exists(home / "data/forbidden.en"));
}

// Both lists with all their tries share one deadline: silent servers hold the start-up back for
// that long, not for a time-out each, and the old files stay.
TEST(FilterLists, SilentServersHoldTheStartBackForOneDeadline) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  std::filesystem::create_directories(home / "data");
  testsupport::WriteProtectedList(home / "data/forbidden.en", {"old"});
  ASSERT_TRUE(platform::SetModifiedTime(home / "data/forbidden.en", std::time(nullptr) - 86400));
  ConfigStore config;
  testsupport::StartLogCapture();
  testsupport::LoopbackListener forbidden, messages;
  config.SetString("ForbidUrl", forbidden.Url("/file/forbidden.en"));
  config.SetString("MsgFltUrl", messages.Url("/file/msgflt.en"));
  const NowhereToFetch nowhere;
  // A budget of 300 ms in place of kFilterListsBudget keeps the test short. The first list's
  // silent server uses all of it, leaving nothing for the second.
  const int bits = FetchFilterLists(config, std::time(nullptr), std::chrono::milliseconds(300), nowhere.Places());
  testsupport::TakeLogCapture();
  EXPECT_EQ(bits, 0);
  EXPECT_TRUE(forbidden.Connected());
  EXPECT_FALSE(messages.Connected()) << "a try after the deadline is not made";
  EXPECT_EQ(testsupport::ProtectedListBytes({"old"}).size(), std::filesystem::file_size(home / "data/forbidden.en"));
}

}  // namespace
