// The program folder (the user's data) and the install folder (the program's own files) as the
// programs and the loaded libraries find them.

#include "platform/program_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void InThisModule() {}

std::string FolderOfExecutable() {
  const std::string path = platform::ExecutablePath();
  return path.substr(0, path.rfind('/') + 1);
}

TEST(ProgramDirTest, HomeStandsInForTheFolder) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  EXPECT_EQ(platform::ProgramDirNative(), home.path() + "/");
  EXPECT_EQ(platform::LibraryProgramDirGbk(reinterpret_cast<const void*>(&InThisModule)), home.path() + "/");
  // The program's own files stay where it is installed.
  EXPECT_EQ(platform::InstallDirNative(), FolderOfExecutable());
  EXPECT_EQ(platform::InstallDirGbk(), FolderOfExecutable());
}

TEST(ProgramDirTest, WithoutHomeTheFolderOfTheFileHoldingTheCode) {
  testsupport::ScopedEnv env("VORN_HOME", "");
  EXPECT_EQ(platform::ProgramDirNative(), FolderOfExecutable());
  // A function of this test program lies in the executable itself.
  EXPECT_EQ(platform::LibraryProgramDirGbk(reinterpret_cast<const void*>(&InThisModule)), FolderOfExecutable());
  EXPECT_EQ(platform::InstallDirNative(), FolderOfExecutable());
}

// The folders the naming cases look at, under a canonical parent: rel/, a/b/, b/, a link to rel/.
class ProgramDirNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path parent = parent_;
    fs::create_directories(parent / "rel");
    fs::create_directories(parent / "a/b");
    fs::create_directories(parent / "b");
    fs::create_directory_symlink(parent / "rel", parent / "link");
  }

  testsupport::TempDir dir_;
  const std::string parent_ = fs::canonical(dir_.path()).string();
};

// Every name of a folder is its one absolute name; a relative one is taken from the base.
TEST_F(ProgramDirNameTest, EveryNameOfAFolderIsItsCanonicalName) {
  struct Case {
    std::string path;
    std::string expected;  // under the parent
  };
  for (const Case& c : {
           Case{"rel", "/rel"},
           Case{"rel/", "/rel"},
           Case{"./rel", "/rel"},
           Case{"rel//", "/rel"},
           Case{"a//b", "/a/b"},
           Case{"a/./b", "/a/b"},
           Case{"a/../b", "/b"},
           Case{"a/b/../../rel/.", "/rel"},
           Case{parent_ + "/rel", "/rel"},
           Case{parent_ + "//a/./b/", "/a/b"},
           Case{"link", "/rel"},
           Case{"link/", "/rel"},
           Case{parent_ + "/link", "/rel"},
           // A folder that does not exist yet: the part that exists resolved, the rest normalised.
           Case{"missing", "/missing"},
           Case{"missing//x/./y/../z/", "/missing/x/z"},
           Case{"link/missing", "/rel/missing"},
           Case{"missing/../rel", "/rel"},
           Case{"missing/../link", "/rel"},
       }) {
    EXPECT_EQ(platform::CanonicalFolderName(c.path, parent_), parent_ + c.expected) << c.path;
  }
  EXPECT_EQ(platform::CanonicalFolderName("/", parent_), "/");
  EXPECT_EQ(platform::CanonicalFolderName("//.", parent_), "/");
  // An absolute name needs no base; a relative one cannot do without an absolute one.
  EXPECT_EQ(platform::CanonicalFolderName(parent_ + "/a/../rel", ""), parent_ + "/rel");
  EXPECT_EQ(platform::CanonicalFolderName("rel", ""), "");
  EXPECT_EQ(platform::CanonicalFolderName("rel", "relative/base"), "");
  EXPECT_EQ(platform::CanonicalFolderName("", parent_), "");
}

// The working folder for the life of the object (the test process has one thread meanwhile).
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& folder) : before_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    ok_ = before_ >= 0 && ::chdir(folder.c_str()) == 0;
  }
  ~WorkingFolder() {
    if (before_ < 0) return;
    EXPECT_EQ(::fchdir(before_), 0);
    ::close(before_);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  bool Ok() const { return ok_; }

 private:
  const int before_;
  bool ok_ = false;
};

// The home named relatively from the working folder at the start is that folder for good: after the
// program enters another folder (the service enters the program folder) it is still the same one.
TEST_F(ProgramDirNameTest, TheSettledHomeIsTheFolderNamedFromTheWorkingFolderAtTheStart) {
  for (const std::string& home : std::vector<std::string>{"rel", "./rel/", "a/../link", parent_ + "//rel/."}) {
    SCOPED_TRACE(home);
    testsupport::ScopedEnv env("VORN_HOME", home);
    {
      WorkingFolder working(parent_);
      ASSERT_TRUE(working.Ok());
      ASSERT_TRUE(platform::SettleProgramHome());
    }
    EXPECT_STREQ(std::getenv("VORN_HOME"), (parent_ + "/rel").c_str());
    WorkingFolder inside(parent_ + "/rel");
    ASSERT_TRUE(inside.Ok());
    EXPECT_EQ(platform::ProgramDirNative(), parent_ + "/rel/");
    EXPECT_EQ(platform::LibraryProgramDirGbk(reinterpret_cast<const void*>(&InThisModule)), parent_ + "/rel/");
    ASSERT_TRUE(platform::SettleProgramHome()) << "settling again changes nothing";
    EXPECT_STREQ(std::getenv("VORN_HOME"), (parent_ + "/rel").c_str());
  }
}

// Without a home there is nothing to settle: the folder of the executable stays the program folder.
// A relative home in a working folder that is gone cannot be settled and is left as it was.
TEST_F(ProgramDirNameTest, AHomeThatIsNotSetOrCannotBeSettledIsLeftAsItWas) {
  {
    testsupport::ScopedEnv env("VORN_HOME", nullptr);
    EXPECT_TRUE(platform::SettleProgramHome());
    EXPECT_EQ(std::getenv("VORN_HOME"), nullptr);
    EXPECT_EQ(platform::ProgramDirNative(), FolderOfExecutable());
  }
  {
    testsupport::ScopedEnv env("VORN_HOME", "");
    EXPECT_TRUE(platform::SettleProgramHome());
    EXPECT_STREQ(std::getenv("VORN_HOME"), "");
  }
  fs::create_directory(parent_ + "/gone");
  WorkingFolder working(parent_ + "/gone");
  ASSERT_TRUE(working.Ok());
  ASSERT_TRUE(fs::remove(parent_ + "/gone"));
  testsupport::ScopedEnv env("VORN_HOME", "rel");
  EXPECT_FALSE(platform::SettleProgramHome());
  EXPECT_STREQ(std::getenv("VORN_HOME"), "rel");
}

}  // namespace
