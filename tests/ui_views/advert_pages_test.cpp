// The advertisement worker: which files a description asks for, and a real fetch from a loopback
// web server, where every file lands inside "flash" under a plain name.

#include "ui/views/core/advert_pages.h"

#include <sys/socket.h>

#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/http_get.h"
#include "tests/support/scripted_tcp_server.h"
#include "tests/support/temp_dir.h"
#include "ui/core/remote_ui_settings.h"

namespace {

// A web server on a loopback port the system picks that answers the program's raw request
// ("GET <url> HTTP/1.0" and an empty line) with the same body for every address, and records the
// addresses asked for.
class AdvertWebServer : public testsupport::ScriptedTcpServer {
 public:
  // Serving starts in this constructor and not in a base's, because while a base is being built a
  // virtual call does not reach this class's Serve.
  AdvertWebServer() { StartServing(); }
  // Serving has to end before this body does: mutex_ and requests_ are destroyed right after it,
  // and Serve uses both.
  ~AdvertWebServer() override { StopServing(); }
  std::string Root() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/"; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Serve(int fd) override {
    std::string head;
    char buffer[1024];
    // The request ends at two bare line feeds, which may arrive split over several reads, so the
    // whole of head is searched each time. A request with CR LF line ends never matches, since its
    // line feeds are not adjacent.
    while (head.find("\n\n") == std::string::npos && !Stopping()) {
      if (!Ready(fd)) continue;
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<size_t>(got));
    }
    if (head.find("\n\n") != std::string::npos) {
      {
        // The address is recorded before the answer is sent, so a client that has its answer can
        // rely on Requests() listing it. The inner block releases the lock before the send.
        std::lock_guard<std::mutex> lock(mutex_);
        // "GET " takes four characters, so the address runs from 4 to the next space. The search
        // for '/' starts at 7, past the scheme, so host and port drop out and a request for a.swf
        // in m is recorded as /m/a.swf.
        const std::string url = head.substr(4, head.find(' ', 4) - 4);
        requests_.push_back(url.substr(url.find('/', 7)));
      }
      const std::string body = "advert bytes";
      const std::string answer =
          "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
      ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
  }

  std::mutex mutex_;
  std::vector<std::string> requests_;
};

std::string E(const std::string& tag, const std::string& value) { return "<" + tag + ">" + value + "</" + tag + ">\n"; }

// total is given apart from names, so a test can claim a count that differs from the names it
// lists. The names become flashname0, flashname1 and so on, and an empty one still uses up its
// number.
std::string Description(const std::string& total, const std::vector<std::string>& names,
                        const std::string& flashUrl = "http://ads.example.com/m/",
                        const std::string& pageUrl = "http://ads.example.com/p.html",
                        const std::string& homeUrl = "http://ads.example.com/home.html") {
  std::string text =
      E("total", total) + E("flashurl", flashUrl) + E("flashhtmlurl", pageUrl) + E("localhomeurl", homeUrl);
  for (size_t i = 0; i < names.size(); ++i) text += E("flashname" + std::to_string(i), names[i]);
  return text;
}

std::vector<std::string> Files(const std::vector<AdvertFetch>& list) {
  std::vector<std::string> files;
  for (const AdvertFetch& f : list) files.push_back(f.url + " -> " + f.file);
  return files;
}

TEST(AdvertPages, TheDescriptionNamesTheFiles) {
  // The blank flashname1 is skipped without ending the list: flashname2 still gives b.swf. The
  // pages come before the numbered files.
  EXPECT_EQ(Files(AdvertFetchList(Description("3", {"a.swf", "", "b.swf"}), true)),
            (std::vector<std::string>{"http://ads.example.com/home.html -> flash\\vorn_local_home.html",
                                      "http://ads.example.com/p.html -> flash\\vorn_flash_local.html",
                                      "http://ads.example.com/m/a.swf -> flash\\a.swf",
                                      "http://ads.example.com/m/b.swf -> flash\\b.swf"}));
  // The small description has no home page.
  EXPECT_EQ(Files(AdvertFetchList(Description("1", {"s.swf"}), false)),
            (std::vector<std::string>{"http://ads.example.com/p.html -> flash\\vorn_flash_local_small.html",
                                      "http://ads.example.com/m/s.swf -> flash\\s.swf"}));
}

TEST(AdvertPages, UnusableDescriptionsAndNamesAreRefused) {
  const std::vector<std::string> none;
  EXPECT_EQ(Files(AdvertFetchList(Description("10", {"a.swf"}), true)), none);  // ten or more: ignored whole
  EXPECT_EQ(Files(AdvertFetchList(Description("", {"a.swf"}), true)), none);
  EXPECT_EQ(Files(AdvertFetchList(Description("-1", {"a.swf"}), true)), none);
  // An address that cannot be used costs the whole list, the page included, although the page's
  // own address is good here.
  EXPECT_EQ(Files(AdvertFetchList(Description("1", {"a.swf"}, ""), true)), none);
  EXPECT_EQ(Files(AdvertFetchList(Description("1", {"a.swf"}, "http://x/", "file:///etc/passwd"), true)), none);
  EXPECT_EQ(Files(AdvertFetchList(Description("1", {"a.swf"}, "\\\\server\\share\\"), true)), none);
  // Names with a folder part never leave "flash"; the other files still come.
  const auto list = AdvertFetchList(
      Description("7", {"../evil.so", "..\\evil.dll", "/etc/x", "..", "sub/a.swf", "c:x", "ok.swf"}), false);
  // Here total is 7 and six names are refused, each losing just its own entry, so index 6 still
  // yields ok.swf.
  EXPECT_EQ(Files(list),
            (std::vector<std::string>{"http://ads.example.com/p.html -> flash\\vorn_flash_local_small.html",
                                      "http://ads.example.com/m/ok.swf -> flash\\ok.swf"}));
  for (const std::string& name : std::vector<std::string>{"a.swf", "ad 1.swf", "..a.swf"})
    EXPECT_TRUE(IsPlainAdvertFileName(name)) << name;
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", "c:", "a\nb"}) {
    EXPECT_FALSE(IsPlainAdvertFileName(name)) << name;
  }
}

TEST(AdvertPages, TheWorkerFetchesFromALoopbackServerIntoFlashOnly) {
  testsupport::TempDir home;
  AdvertWebServer server;
  RemoteUISettings settings;
  const std::string root = server.Root();
  // The empty last argument leaves the big description without a home page address, so no request
  // for one is expected. The bad name sits between two good ones to show that b.swf still comes.
  settings.ApplyFileText(
      E("WEBROOTURL1", root) +
      E("LOCALADBIG", Description("3", {"a.swf", "../escape.swf", "b.swf"}, root + "m/", root + "big.html", "")) +
      E("LOCALADSMALL", Description("1", {"c.swf"}, root + "s/", root + "small.html")));
  const AdvertFetchFunction fetch = [](const std::string& url, const std::string& path) {
    HttpGetToFileUi(url, path, 24, std::time(nullptr));
  };
  // The plan names files with backslashes, as in flash\a.swf, and the checks look for flash/a.swf,
  // so the separators have to be converted on the way to the disk.
  FetchAdvertFiles(home.path() + "/", AdvertFetchPlan(settings), fetch);

  namespace fs = std::filesystem;
  for (const std::string& file :
       std::vector<std::string>{"data/web706.en", "flash/vorn_flash_local.html", "flash/a.swf", "flash/b.swf",
                                "flash/vorn_flash_local_small.html", "flash/c.swf"}) {
    EXPECT_TRUE(fs::is_regular_file(home / file)) << file;
  }
  // From inside flash, ../escape.swf would land right here in the home folder.
  EXPECT_FALSE(fs::exists(home / "escape.swf"));
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/file/web706.en", "/big.html", "/m/a.swf", "/m/b.swf",
                                                         "/small.html", "/s/c.swf"}));
  // Fetched today: a second run asks for nothing.
  FetchAdvertFiles(home.path() + "/", AdvertFetchPlan(settings), fetch);
  EXPECT_EQ(server.Requests().size(), 6u);
}

}  // namespace
