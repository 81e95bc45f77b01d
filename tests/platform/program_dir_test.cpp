// The program folder (the user's data) and the install folder (the program's own files) as the
// programs and the loaded libraries find them.

#include "platform/program_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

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

}  // namespace
