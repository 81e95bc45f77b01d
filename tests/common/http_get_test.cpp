/*
 * Runs the HTTP download functions against a small local server and checks the target file, the
 * result code and what the server saw. CannedServer answers from its own thread, so the tests
 * share its request text under a mutex and its counters as atomics. Each test starts with an old
 * target file, because a fresh one isn't fetched at all. A failed download must leave that file's
 * contents alone, and most tests also check that no temporary file stays behind.
 */
#include "common/http_get.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/log_quote.h"
#include "common/gbk_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/socket_delivery.h"

namespace {

// A one-answer-per-connection web server on 127.0.0.1 and an ephemeral port.
class CannedServer {
 public:
  // kEndless: the answer, then zeros for as long as the client reads.
  enum class Mode { kAnswer, kAnswerInPieces, kStall, kEndless };

  // Binding to port 0 lets the system pick a free port, which getsockname then reads back for Url.
  // The thread starts last, once the listener and port are set. If any call fails there is no
  // thread and the port stays 0; the destructor copes with both.
  explicit CannedServer(std::string answer, Mode mode = Mode::kAnswer) : answer_(std::move(answer)), mode_(mode) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "test server could not listen";
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  // The flag must be set before the join, or Run would never leave its loop. The listener is
  // closed only after the join, so the thread can't poll a descriptor that is already gone.
  ~CannedServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }

  uint16_t port() const { return port_; }
  std::string Url(const std::string& path = "/file.txt") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int connections() const { return connections_; }
  uint64_t bytesSent() const { return bytesSent_; }
  std::string lastRequest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastRequest_;
  }

 private:
  // Waits up to 20 ms for fd; false when the server is stopping.
  bool Wait(int fd, short events) {
    // A timeout goes round again, so 20 ms is how often stop_ is looked at, not a limit on the
    // wait. Poll also reports a hang-up or error as ready; the recv or send that follows then sees
    // it.
    while (!stop_) {
      pollfd p{fd, events, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  // Connections are served one after another on this thread, so a client held in Serve keeps the
  // next one waiting.
  void Run() {
    while (Wait(listener_, POLLIN)) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      Serve(fd);
      ::close(fd);
    }
  }

  // The request is taken to end at two bare line feeds, the form the download code sends. A
  // request ending in "\r\n\r\n" holds no "\n\n" and would be read until the client closes or the
  // server stops.
  void Serve(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\n\n") == std::string::npos && Wait(fd, POLLIN)) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    {
      // Stored before any of the answer goes out, so a test that has received its answer finds the
      // matching request here.
      std::lock_guard<std::mutex> lock(mutex_);
      lastRequest_ = request;
    }
    if (mode_ == Mode::kStall) {
      ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      // Keeps the connection open, discarding input, until the client closes it or the server is
      // stopped. The client therefore has to give up by itself.
      while (Wait(fd, POLLIN)) {
        if (::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
      }
      return;
    }
    if (mode_ == Mode::kEndless) {
      const std::string zeros(65536, '\0');
      const ssize_t head = ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      // A failed send returns -1, which would become a huge number as an unsigned count, so it is
      // raised to 0 first.
      bytesSent_ += static_cast<uint64_t>(std::max<ssize_t>(head, 0));
      while (Wait(fd, POLLOUT)) {
        // Without MSG_DONTWAIT a send of 64 KB could block on a client that has stopped reading,
        // and stop_ would no longer be looked at. A full buffer goes back to Wait instead.
        const ssize_t n = ::send(fd, zeros.data(), zeros.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) break;
        bytesSent_ += static_cast<uint64_t>(n);
      }
      return;
    }
    // Pieces of 7 bytes cut across the head's lines: an answer of 16 bytes goes out as 7, 7 and 2.
    // For an empty answer the step is 0, but the loop body is never entered.
    const size_t piece = mode_ == Mode::kAnswerInPieces ? 7 : answer_.size();
    for (size_t sent = 0; sent < answer_.size(); sent += piece) {
      if (::send(fd, answer_.data() + sent, std::min(piece, answer_.size() - sent), MSG_NOSIGNAL) < 0) break;
      // Sends made back to back can reach the reader joined together, so each piece is waited for
      // before the next one is sent.
      if (mode_ == Mode::kAnswerInPieces && !testsupport::WaitUntilDelivered(fd, [this] { return stop_.load(); }))
        break;
    }
  }

  std::string answer_;
  Mode mode_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<uint64_t> bytesSent_{0};
  std::mutex mutex_;
  std::string lastRequest_;
  std::thread thread_;
};

const char kOldContents[] = "old contents";

// Each test gets a fresh folder holding a target file last changed yesterday.
class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorn-http-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    target_ = folder_ + "/ranking.xml";
    // Dated a day back so that the file is due for a download.
    WriteTarget(kOldContents, Now() - 86400);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static time_t Now() { return std::time(nullptr); }
  void WriteTarget(const std::string& contents, time_t modified) {
    // The temporary stream is closed at the end of this statement. The time must be set after
    // that, since writing out the contents would change it again.
    std::ofstream(target_, std::ios::binary) << contents;
    ASSERT_TRUE(platform::SetModifiedTime(target_, modified));
  }
  std::string ReadTarget() const {
    std::string bytes;
    platform::ReadWholeFile(target_, bytes);
    return bytes;
  }
  bool TempFileLeft() const { return platform::FileExists(target_ + ".new"); }

  std::string folder_;
  std::string target_;
};

TEST_F(HttpGetTest, AnswersReplaceOrKeepTheFile) {
  const std::string big(300000, 'z');
  struct Case {
    const char* name;
    std::string answer;
    CannedServer::Mode mode;
    bool replaced;
    std::string body;
  };
  // Only a 200 answer with a complete, non-empty body replaces the file. With a length of 3,
  // "abcdef" is stored as "abc"; with a length of 100, "short" is truncated and refused. Without a
  // length the body runs to the close of the connection, blank lines included.
  const Case cases[] = {
      {"length given", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", CannedServer::Mode::kAnswer, true, "hello"},
      {"no length", "HTTP/1.1 200 OK\r\nServer: t\r\n\r\nbody\r\n\r\nmore", CannedServer::Mode::kAnswer, true,
       "body\r\n\r\nmore"},
      {"line feeds only", "HTTP/1.0 200 OK\nContent-Length: 4\n\nabcd", CannedServer::Mode::kAnswer, true, "abcd"},
      {"head in pieces", "HTTP/1.0 200 OK\r\ncontent-length:  11 \r\nX-A: b\r\n\r\nhello world",
       CannedServer::Mode::kAnswerInPieces, true, "hello world"},
      {"large body", "HTTP/1.0 200 OK\r\nContent-Length: 300000\r\n\r\n" + big, CannedServer::Mode::kAnswer, true, big},
      {"bytes past the length", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", CannedServer::Mode::kAnswer, true,
       "abc"},
      {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", CannedServer::Mode::kAnswer, false,
       ""},
      {"redirect", "HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\nmoved", CannedServer::Mode::kAnswer, false, ""},
      {"no end of head", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nno blank line", CannedServer::Mode::kAnswer,
       false, ""},
      {"truncated body", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort", CannedServer::Mode::kAnswer, false, ""},
      {"empty body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", CannedServer::Mode::kAnswer, false, ""},
      {"nothing sent", "", CannedServer::Mode::kAnswer, false, ""},
      {"not http", "hello\n\nworld", CannedServer::Mode::kAnswer, false, ""},
      {"bad length", "HTTP/1.0 200 OK\r\nContent-Length: 5x\r\n\r\nhello", CannedServer::Mode::kAnswer, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for every case: a replaced target would count as changed today, and the next case
    // would not connect.
    WriteTarget(kOldContents, Now() - 86400);
    CannedServer server(c.answer, c.mode);
    EXPECT_EQ(HttpGetToFile(server.Url(), target_, Now()), c.replaced);
    EXPECT_EQ(ReadTarget(), c.replaced ? c.body : kOldContents);
    EXPECT_FALSE(TempFileLeft());
    // One connection in the refused cases too: a bad answer isn't asked for a second time.
    EXPECT_EQ(server.connections(), 1);
  }
}

TEST_F(HttpGetTest, RequestNamesTheWholeUrlOnTheGivenPort) {
  CannedServer server("HTTP/1.0 200 OK\r\n\r\nx");
  const std::string url = server.Url("/dir/list.txt?v=1");
  ASSERT_TRUE(HttpGetToFile(url, target_, Now()));
  // The request line carries the full URL, not just the path, and no header lines follow it.
  EXPECT_EQ(server.lastRequest(), "GET " + url + " HTTP/1.0\n\n");
}

TEST_F(HttpGetTest, GbkTargetPath) {
  CannedServer server("HTTP/1.0 200 OK\r\n\r\ndata");
  const std::string gbkTarget = folder_ + "/" + GBK("排行榜.txt");
  ASSERT_TRUE(HttpGetToFile(server.Url(), gbkTarget, Now()));
  // Opened by its UTF-8 name, which shows that the GBK path was converted on its way to the file
  // system.
  std::ifstream onDisk(folder_ + "/排行榜.txt", std::ios::binary);
  std::stringstream contents;
  contents << onDisk.rdbuf();
  EXPECT_EQ(contents.str(), "data");
}

TEST_F(HttpGetTest, FileChangedTodayIsNotFetchedAgain) {
  CannedServer server("HTTP/1.0 200 OK\r\n\r\nnew");
  WriteTarget(kOldContents, Now());
  EXPECT_FALSE(HttpGetToFile(server.Url(), target_, Now()));
  // The UI form returns 0 when the file isn't due, which is neither success (1) nor an error
  // (negative).
  EXPECT_EQ(HttpGetToFileUi(server.Url(), target_, 24, Now()), 0);
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(ReadTarget(), kOldContents);

  // A missing file is always fetched.
  std::filesystem::remove(target_);
  EXPECT_TRUE(HttpGetToFile(server.Url(), target_, Now()));
  EXPECT_EQ(ReadTarget(), "new");
}

TEST_F(HttpGetTest, UiFormCountsItsPeriodInHours) {
  CannedServer server("HTTP/1.0 200 OK\r\n\r\nnew");
  const int64_t period = 6 * 3600;
  // Periods are fixed windows counted from the epoch, not the age of the file. With 21600 seconds
  // and a time of 50000 the window starts at 43200: a file changed at 43200 is current, while one
  // changed at 43199 is due.
  const time_t windowStart = Now() / period * period;
  WriteTarget(kOldContents, windowStart);
  EXPECT_EQ(HttpGetToFileUi(server.Url(), target_, 6, Now()), 0);
  EXPECT_EQ(server.connections(), 0);
  WriteTarget(kOldContents, windowStart - 1);
  EXPECT_EQ(HttpGetToFileUi(server.Url(), target_, 6, Now()), 1);
  EXPECT_EQ(ReadTarget(), "new");
}

TEST_F(HttpGetTest, UnusableUrls) {
  CannedServer server("HTTP/1.0 200 OK\r\n\r\nnew");
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  // Sized so that the whole URL has 496 characters however many digits the port has. With a
  // five-digit port the part before the letters takes 23, leaving 473.
  const std::string longPath = "/" + std::string(496 - ("http://" + hostPort + "/").size(), 'a');
  struct Case {
    std::string url;
    int uiResult;
  };
  const Case cases[] = {
      {"HTTP://" + hostPort + "/x", -1},
      {"ftp://" + hostPort + "/x", -1},
      {"", -1},
      {"http://" + hostPort, -2},
      {"http:///x", -2},
      {"http://" + hostPort + longPath + "b", -2},  // 497 characters
      {"http://" + hostPort + "/a b", -2},
      // A port above 65535 that would wrap onto the server's own port.
      {"http://127.0.0.1:" + std::to_string(server.port() + 65536) + "/x", -2},
      {"http://" + hostPort + "/a\r\nX-Injected: 1", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    testsupport::StartLogCapture();
    EXPECT_FALSE(HttpGetToFile(c.url, target_, Now()));
    // The expected text is built with QuoteForLog as well, because the log holds the URL in its
    // quoted form.
    EXPECT_NE(testsupport::TakeLogCapture().find(QuoteForLog(c.url) + " no updatable"), std::string::npos);
    EXPECT_EQ(HttpGetToFileUi(c.url, target_, 24, Now()), c.uiResult);
  }
  // These URLs must be turned down before a connection is made, although most of them name this
  // server's real port.
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(ReadTarget(), kOldContents);

  // 496 characters still fit the request.
  const std::string longest = "http://" + hostPort + longPath;
  ASSERT_EQ(longest.size(), 496u);
  EXPECT_TRUE(HttpGetToFile(longest, target_, Now()));
  EXPECT_EQ(server.lastRequest(), "GET " + longest + " HTTP/1.0\n\n");
}

TEST_F(HttpGetTest, UiResultCodes) {
  // No one listens on this port, so the connection itself fails.
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::FreePort(SOCK_STREAM)) + "/x";
  EXPECT_FALSE(HttpGetToFile(refused, target_, Now()));
  EXPECT_EQ(HttpGetToFileUi(refused, target_, 24, Now()), -4);
  // Port 0 passes the URL check and fails only at connecting, hence -4 and not -2.
  EXPECT_EQ(HttpGetToFileUi("http://127.0.0.1:0/x", target_, 24, Now()), -4);

  {
    CannedServer notFound("HTTP/1.0 404 Not Found\r\n\r\ngone");
    // The connection worked but the answer was no use: -7, the same code as for a server that
    // stalls.
    EXPECT_EQ(HttpGetToFileUi(notFound.Url(), target_, 24, Now()), -7);
  }
  EXPECT_EQ(ReadTarget(), kOldContents);

  // The temporary file cannot be made in a missing folder.
  CannedServer ok("HTTP/1.0 200 OK\r\n\r\nnew");
  EXPECT_EQ(HttpGetToFileUi(ok.Url(), folder_ + "/missing/file.txt", 24, Now()), -6);
  EXPECT_FALSE(HttpGetToFile(ok.Url(), folder_ + "/missing/file.txt", Now()));

  // The failures above left the target old, so it is still due and this call really fetches.
  EXPECT_EQ(HttpGetToFileUi(ok.Url(), target_, 24, Now()), 1);
  EXPECT_EQ(ReadTarget(), "new");
  EXPECT_FALSE(TempFileLeft());
}

TEST_F(HttpGetTest, StalledServerEndsAtTheDeadline) {
  HttpGetLimits oneTry;
  oneTry.tryTimeoutMs = 300;
  // One server sends nothing at all, the other a full head and 3 of the 10 promised bytes, so the
  // timeout is tried both before the head and within the body.
  for (auto answer : {std::string(), std::string("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc")}) {
    SCOPED_TRACE(answer);
    // Answers a part (or nothing) and then keeps the connection open without sending more.
    CannedServer server(answer, CannedServer::Mode::kStall);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpGetToFileUi(server.Url(), target_, 24, Now(), oneTry), -7);
    const auto took = std::chrono::steady_clock::now() - start;
    // Far above the 300 ms allowed, to leave room for a slow machine, yet enough to show that the
    // wait is bounded.
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(ReadTarget(), kOldContents);
    EXPECT_FALSE(TempFileLeft());
  }
}

// A download is bounded by what its file may hold: an endless body, or a length above the
// bound, leaves the old file and stops the transfer soon after the bound.
TEST_F(HttpGetTest, BodyLongerThanTheFileMayHoldIsRefused) {
  const uint64_t bound = 65536;
  // Built anew for each download, so that each has its 20 seconds to itself.
  const auto limits = [&] { return HttpGetLimitsFor(bound, std::chrono::seconds(20)); };
  {
    // Without the bound only the deadline (one second here) would end it.
    CannedServer endless("HTTP/1.0 200 OK\r\n\r\n", CannedServer::Mode::kEndless);
    EXPECT_FALSE(HttpGetToFile(endless.Url(), target_, Now(), HttpGetLimitsFor(bound, std::chrono::seconds(1))));
    // Compared inside EXPECT_TRUE so that a failure doesn't print a body of 64 KB or more.
    EXPECT_TRUE(ReadTarget() == kOldContents);
    EXPECT_FALSE(TempFileLeft());
    // The server counts bytes its socket accepted, including those still in buffers and never read
    // by the client. The limit is therefore generous: 64 MiB, 1024 times the bound.
    EXPECT_LT(endless.bytesSent(), 64u << 20) << "the transfer goes on after the bound";
  }
  const std::string full(bound, 'b');
  // The three cases sit on the edge of the bound: 65537 bytes announced in the head, 65537 bytes
  // without a length, and exactly 65536, which must still be accepted.
  CannedServer tooLong("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bound + 1) + "\r\n\r\n" + full + "b");
  EXPECT_FALSE(HttpGetToFile(tooLong.Url(), target_, Now(), limits()));
  EXPECT_TRUE(ReadTarget() == kOldContents);
  CannedServer unsaid("HTTP/1.0 200 OK\r\n\r\n" + full + "b");
  EXPECT_FALSE(HttpGetToFile(unsaid.Url(), target_, Now(), limits()));
  EXPECT_TRUE(ReadTarget() == kOldContents);
  CannedServer fits("HTTP/1.0 200 OK\r\n\r\n" + full);
  EXPECT_TRUE(HttpGetToFile(fits.Url(), target_, Now(), limits()));
  EXPECT_TRUE(ReadTarget() == full);
}

// Tries that share a deadline: one that would begin after it is not made.
TEST_F(HttpGetTest, NoTryBeginsAfterTheSharedDeadline) {
  CannedServer server("HTTP/1.0 200 OK\r\n\r\nnew");
  // A time of zero means the deadline has passed before the first try, so the server is never
  // contacted even though it is listening.
  const HttpGetLimits passed = HttpGetLimitsFor(1024, std::chrono::milliseconds(0));
  EXPECT_FALSE(HttpGetToFile(server.Url(), target_, Now(), passed));
  EXPECT_EQ(HttpGetToFileFrom(server.Url(), "127.0.0.1", server.port(), target_, nullptr, passed),
            HttpFetchResult::kNoConnection);
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(ReadTarget(), kOldContents);
}

}  // namespace
