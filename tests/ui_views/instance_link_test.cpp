// The hand-over between two starts of the program: the socket lies in a folder only its user
// reaches (a runtime folder others can enter is not used), the first program takes each link
// handed to it whole, an over-long link is refused, and a program that is not listening takes
// none.

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "ui/views/core/instance_link.h"

namespace {

class LinkRecorder {
 public:
  void Add(const std::string& link) {
    std::lock_guard<std::mutex> guard(mutex_);
    links_.push_back(link);
  }
  std::vector<std::string> Links() {
    std::lock_guard<std::mutex> guard(mutex_);
    return links_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> links_;
};

TEST(InstanceLinkTest, TheSocketLiesInAFolderOnlyItsUserReaches) {
  testsupport::TempDir runtime;  // made with mode 0700
  {
    testsupport::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    const std::string path = InstanceSocketPath("/opt/vorn/");
    EXPECT_EQ(path.rfind(runtime.path() + "/vorn-", 0), 0u) << path;
    EXPECT_NE(path, InstanceSocketPath("/opt/other/")) << "one socket per program folder";
  }
  ASSERT_EQ(::chmod(runtime.path().c_str(), 0755), 0);
  testsupport::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  const std::string path = InstanceSocketPath("/opt/vorn/");
  EXPECT_EQ(path.find(runtime.path()), std::string::npos) << "a folder others can enter is passed over";
  if (!path.empty()) {
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

TEST(InstanceLinkTest, TheFirstProgramTakesEachLinkWhole) {
  testsupport::TempDir runtime;
  const std::string path = runtime / "vorn.sock";
  EXPECT_FALSE(SendLinkToInstance(path, "vorn://010002", 2000)) << "nobody listens yet";

  LinkRecorder taken;
  InstanceLinkServer server(path, [&](const std::string& link) { taken.Add(link); });
  ASSERT_TRUE(server.Start());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is its owner's only";

  const std::string longLink = "vorn://md5_" + std::string(40000, 'a');
  EXPECT_TRUE(SendLinkToInstance(path, "vorn://010002/films/", 2000));
  EXPECT_TRUE(SendLinkToInstance(path, "", 2000));
  EXPECT_TRUE(SendLinkToInstance(path, longLink, 2000));
  EXPECT_FALSE(SendLinkToInstance(path, std::string(InstanceLinkServer::kMaxLink + 1, 'x'), 2000));
  EXPECT_EQ(taken.Links(), (std::vector<std::string>{"vorn://010002/films/", "", longLink}));

  // A socket file left by a program that died is replaced by the next one.
  server.Stop();
  EXPECT_FALSE(SendLinkToInstance(path, "vorn://010002", 2000));
  std::ofstream(path) << "left over";
  InstanceLinkServer next(path, [&](const std::string& link) { taken.Add(link); });
  ASSERT_TRUE(next.Start());
  EXPECT_TRUE(SendLinkToInstance(path, "vorn://010003", 2000));
  EXPECT_EQ(taken.Links().back(), "vorn://010003");
}

}  // namespace
