// The whole local network as the run command runs it, started three times over the same folders:
// vorn-devnet (its directory server keeping the listings in a folder of its own) and two VornSvr
// programs, bob sharing a folder. After each start a search finds bob's files, the same each
// time; after a restart the services only date their unchanged listings, which the directory
// server still holds.

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "search/file_searcher.h"
#include "search/search_protocol.h"
#include "tests/support/devnet_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

using namespace svcxml;

namespace {

using testsupport::DevnetProcess;
using testsupport::ReadBytes;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// "name size path" of each file a keyword search finds, sorted; nothing when the search failed.
std::optional<std::vector<std::string>> Search(const std::string& searchUrl, const std::string& workDir,
                                               const std::string& keyword) {
  FileSearcher searcher;
  searcher.SetWorkDir(workDir);
  searcher.SetSearchUrl(searchUrl);
  searcher.SetMd5SearchUrl(searchUrl);
  SearchQuery query;
  query.keyword = keyword;
  const SearchAnswer answer = searcher.Query(query);
  if (answer.status <= 0) return std::vector<std::string>{};  // nothing found, or no answer yet
  const std::string text = ReadBytes(answer.resultFile);
  int32_t count = 0;
  if (!ReadResultHead(text, count)) return std::nullopt;
  std::vector<std::string> rows;
  for (int32_t i = 1; i <= count; ++i) {
    const std::string row = XmlGetValue(text, "Result" + std::to_string(i));
    rows.push_back(XmlGetValue(row, "Name") + " " + XmlGetValue(row, "Size") + " " + XmlGetValue(row, "Path"));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

struct Network {
  std::unique_ptr<DevnetProcess> devnet;
  std::unique_ptr<servicetest::ServiceProcess> alice;
  std::unique_ptr<servicetest::ServiceProcess> bob;
};

TEST(LocalNetworkRestart, ASearchFindsTheSameFilesAfterEachRestartOfTheWholeNetwork) {
  testsupport::TempDir dir;
  ASSERT_TRUE(platform::MakeDirs(dir / "share/music"));
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "share/sample-1.bin", std::string(70000, 's')));
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "share/music/sample-song.mp3", std::string(30000, 'm')));
  const std::vector<std::string> expected = {"sample-1.bin 70000 vorn://010002/",
                                             "sample-song.mp3 30000 vorn://010002/music/"};
  std::vector<std::string> firstFound;
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const std::string log = dir / ("devnet-" + std::to_string(start) + ".log");
    std::vector<std::string> args = testsupport::EphemeralDevnetPorts();
    args.insert(args.end(),
                {"--dir-folder", dir / "directory-server", "--write-config", dir / "alice", "--peer-port",
                 std::to_string(testsupport::FreePort(SOCK_DGRAM)), "--admin-port", "0", "--write-config", dir / "bob",
                 "--as", "10002", "--peer-port", std::to_string(testsupport::FreePort(SOCK_DGRAM)), "--admin-port", "0",
                 "--share", dir / "share"});
    Network net;
    net.devnet = std::make_unique<DevnetProcess>(args, log);
    ASSERT_TRUE(net.devnet->WaitFor("ready;")) << net.devnet->Output();
    net.alice = std::make_unique<servicetest::ServiceProcess>(dir / "alice", dir / "alice.out", "1");
    net.bob = std::make_unique<servicetest::ServiceProcess>(dir / "bob", dir / "bob.out", "1");
    ASSERT_TRUE(net.alice->Started() && net.bob->Started());

    // Bob's service has sent its listing, whole at the first start, as a date notice after a
    // restart: the directory server held it all along.
    const std::string sent = start == 1 ? "InsertResource" : "UpdateUploadDate";
    const std::string stored = start == 1 ? "listing of user 10002 stored" : "listing of user 10002 dated";
    const bool uploaded = servicetest::WaitUntil([&] {
      const std::string output = net.devnet->Output();
      return Contains(output, stored) && Contains(output, sent);
    });
    ASSERT_TRUE(uploaded) << net.devnet->Output() << net.bob->Output();
    for (const std::string& line : Lines(net.devnet->Output())) {
      EXPECT_FALSE(Contains(line, "directory-server") && Contains(line, "refused")) << line;
    }

    const std::string searchUrl = XmlGetValue(ReadBytes(dir / "alice/config.xml"), "SearchCGI");
    std::optional<std::vector<std::string>> found;
    ASSERT_TRUE(servicetest::WaitUntil([&] {
      found = Search(searchUrl, dir / "alice", "sample");
      return found && *found == expected;
    })) << (found ? ::testing::PrintToString(*found) : "the search failed")
        << "\n"
        << net.devnet->Output();
    if (start == 1) firstFound = *found;
    EXPECT_EQ(*found, firstFound);

    // The services stop first, in order, then the local network. A service signalled before it has
    // set up its stop signals would end by the signal, not by its stop path: each has started first.
    for (servicetest::ServiceProcess* service : {net.alice.get(), net.bob.get()}) {
      ASSERT_TRUE(servicetest::WaitUntil([&] { return Contains(service->Output(), "VornSvr started"); }))
          << service->Output();
    }
    for (servicetest::ServiceProcess* service : {net.alice.get(), net.bob.get()}) service->Signal(SIGTERM);
    for (servicetest::ServiceProcess* service : {net.alice.get(), net.bob.get()}) {
      const std::optional<int> status = service->WaitForExit();
      EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << service->Output();
    }
    net.devnet->Signal(SIGTERM);
    const std::optional<int> ended = net.devnet->Ended(testsupport::kWaitBoundMs);
    EXPECT_TRUE(ended && WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0);
  }
}

}  // namespace
