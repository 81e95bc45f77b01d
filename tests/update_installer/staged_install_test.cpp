// Putting an unpacked update into a program folder: everything or nothing.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "service/update_installer/staged_install.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// These tests run InstallStagedFiles on real temporary folders and compare whole folder contents
// before and after. Fill lays out a small program folder and an unpacked update, a test may put an
// obstacle in the way, Install runs, and Snapshot turns the result into a map that compares in one
// step. Modes are set explicitly after each write, so the process umask cannot change what the
// permission checks see.
void Write(const std::string& path, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
  testsupport::WriteBytes(path, bytes);
  fs::permissions(path, mode);
}

// Every entry under a folder with its contents ("<dir>" for folders, "-> target" for links).
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().lexically_relative(root).string();
    // The link check comes first because is_directory follows links: a link to a folder would
    // otherwise be recorded as "<dir>" and its target lost.
    if (entry.is_symlink()) {
      entries[relative] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[relative] = "<dir>";
    } else {
      entries[relative] = testsupport::ReadBytes(entry.path().string());
    }
  }
  return entries;
}

class StagedInstallTest : public ::testing::Test {
 protected:
  void SetUp() override { Fill(); }
  // A program folder and an unpacked update, made afresh.
  void Fill() {
    for (const std::string& root : {program.path(), staging.path()}) {
      // Fill also runs again for each refusal case, so whatever an earlier case left, such as a
      // folder named lib/new.so, has to go first.
      fs::remove_all(root);
      fs::create_directories(root);
    }
    Write(program / "VornSvr", "old program", fs::perms(0755));
    Write(program / "config.xml", "settings");
    Write(program / "data/words.en", "old words");
    Write(staging / "VornSvr", "new program", fs::perms(0755));
    Write(staging / "data/words.en", "new words");
    Write(staging / "lib/new.so", "new library", fs::perms(0755));
  }
  bool Install() { return InstallStagedFiles(staging.path(), program.path(), error); }

  testsupport::TempDir program;
  testsupport::TempDir staging;
  std::string error;
};

TEST_F(StagedInstallTest, ReplacesAndAddsFilesAndLeavesTheRest) {
  ASSERT_TRUE(Install()) << error;
  const std::map<std::string, std::string> expected = {
      {"VornSvr", "new program"},     {"config.xml", "settings"}, {"data", "<dir>"},
      {"data/words.en", "new words"}, {"lib", "<dir>"},           {"lib/new.so", "new library"},
  };
  EXPECT_EQ(Snapshot(program.path()), expected);
  // The mask keeps the nine read, write and execute bits. The two 0755 files must stay executable
  // after being installed, while the word list keeps its plain 0644.
  EXPECT_EQ(fs::status(program / "VornSvr").permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(fs::status(program / "lib/new.so").permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(fs::status(program / "data/words.en").permissions() & fs::perms::all, fs::perms(0644));
}

TEST_F(StagedInstallTest, AFileInUseIsReplacedWhileItsHolderKeepsTheOld) {
  // The file is opened before the install but read only after it. Getting the old bytes then shows
  // that the name was given a new file, not that the old one was overwritten in place.
  std::FILE* held = std::fopen((program / "VornSvr").c_str(), "rb");
  ASSERT_TRUE(Install()) << error;
  char buffer[32] = {};
  std::fread(buffer, 1, sizeof buffer - 1, held);
  std::fclose(held);
  EXPECT_STREQ(buffer, "old program");
  EXPECT_EQ(testsupport::ReadBytes(program / "VornSvr"), "new program");
}

TEST_F(StagedInstallTest, WhatDoesNotFitIsRefusedBeforeAnythingChanges) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"a link in the update", [&] { fs::create_symlink("/etc/passwd", staging / "data/link"); }},
      {"a folder where a file goes", [&] { fs::create_directories(program / "lib/new.so/inside"); }},
      {"a file where a folder goes", [&] { Write(program / "lib", "a file"); }},
      // The copies are made first; one that cannot be written takes the others back.
      {"a copy that cannot be made", [&] { fs::create_directories(program / "lib/new.so.vorn-new/x"); }},
      // The old file cannot be set aside after an earlier file was already replaced.
      {"a target that cannot be set aside", [&] { fs::create_directories(program / "data/words.en.vorn-old/x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill();
    c.arrange();
    // Taken after arrange, so the obstacle itself is part of the expected state and must survive
    // the refused install too.
    const auto before = Snapshot(program.path());
    EXPECT_FALSE(Install());
    EXPECT_FALSE(error.empty());
    auto after = Snapshot(program.path());
    // Folders the update needs may have been made; no file changed.
    after.erase("lib");
    // Only the entry "lib" itself is dropped, from both maps. Entries beneath it keep their own
    // keys, so a leftover "lib/new.so" would still make the comparison fail.
    auto expected = before;
    expected.erase("lib");
    EXPECT_EQ(after, expected);
  }
}

TEST_F(StagedInstallTest, AnEmptyOrMissingUpdateIsRefused) {
  fs::remove_all(staging.path());
  EXPECT_FALSE(Install());
  // An update folder that exists but holds only folders has no file to install, and is refused
  // just like the missing one above.
  fs::create_directories(staging / "only/folders");
  EXPECT_FALSE(Install());
  EXPECT_EQ(testsupport::ReadBytes(program / "VornSvr"), "old program");
}

}  // namespace
