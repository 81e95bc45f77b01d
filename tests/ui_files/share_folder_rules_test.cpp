/*
 * Checks the rules that accept, refuse or question a folder and share name, using a real directory
 * tree. The checks are not pure: accepting a folder that does not exist yet creates it, so the
 * tests look at the disk as well as at the outcome. The home folder is passed in, which lets a
 * temporary folder play that part.
 */
#include "ui/files/core/share_folder_rules.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class ShareFolderRulesTest : public ::testing::Test {
 protected:
  // Each test starts with a fresh home holding one folder and one plain file.
  ShareFolderRulesTest() {
    std::filesystem::create_directories(dir_ / "home/user/music");
    testsupport::WriteBytes(dir_ / "home/user/notes.txt", "x");
  }
  std::string Home() const { return dir_ / "home/user"; }
  testsupport::TempDir dir_;
};

TEST_F(ShareFolderRulesTest, TheAddDialogAcceptsAFolderItCanUseAndANamedShare) {
  struct Case {
    std::string folder;
    std::string name;
    ShareAcceptOutcome outcome;
    std::string message;  // UTF-8; empty when accepted or asked
  };
  const std::string invalid = "所添加的共享目录不正确!";
  const Case cases[] = {
      {dir_ / "home/user/music", "music", ShareAcceptOutcome::kAccept, ""},
      {dir_ / "home/user/new", "  my  share ", ShareAcceptOutcome::kAccept, ""},  // made, inner blanks kept
      {dir_ / "home/user/a/b", "x", ShareAcceptOutcome::kRefuse, invalid},        // no parent
      {dir_ / "home/user/notes.txt", "x", ShareAcceptOutcome::kRefuse, invalid},  // a file
      {"relative/folder", "x", ShareAcceptOutcome::kRefuse, invalid},
      {"", "x", ShareAcceptOutcome::kRefuse, invalid},
      {dir_ / "home/user/<b>", "x", ShareAcceptOutcome::kRefuse, invalid},
      {dir_ / "home/user/music", "   ", ShareAcceptOutcome::kRefuse, "新加共享目录名不能为空!"},
      {dir_ / "home/user/music", "a</PATH>", ShareAcceptOutcome::kRefuse, "共享目录名不能含有 < 或 >"},
      {Home(), "home", ShareAcceptOutcome::kAskBroad, ""},
      {"/", "all", ShareAcceptOutcome::kAskBroad, ""},
      {dir_ / "home", "above", ShareAcceptOutcome::kAskBroad, ""},
  };
  for (const Case& c : cases) {
    // The last argument says whether the user has already confirmed a broad folder; false lets the
    // question come up.
    const ShareAccept result = CheckAddShare(c.folder, c.name, Home(), false);
    EXPECT_EQ(result.outcome, c.outcome) << c.folder << " / " << c.name;
    if (!c.message.empty()) {
      // The result carries GBK text, so the UTF-8 message from the table is converted before
      // comparing.
      EXPECT_EQ(result.message, InternGbkLiteral(c.message)) << c.folder;
    }
    if (c.outcome != ShareAcceptOutcome::kAccept) {
      EXPECT_EQ(result.caption, GBK(" VornTibo小提示 "));
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "home/user/new"));
  // A refusal leaves nothing behind: for "a/b" not even the missing parent "a" is made.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "home/user/a"));
  // The folder exists by now and is accepted again. Only the outer blanks of the name are cut.
  EXPECT_EQ(CheckAddShare(dir_ / "home/user/new", "  my  share ", Home(), false).name, "my  share");
}

TEST_F(ShareFolderRulesTest, ABroadFolderPassesOnceConfirmedAndStillNeedsAName) {
  EXPECT_EQ(CheckAddShare(Home(), "home", Home(), true).outcome, ShareAcceptOutcome::kAccept);
  // Confirmation skips the broad folder question, not the check for a blank name.
  EXPECT_EQ(CheckAddShare(Home(), " ", Home(), true).outcome, ShareAcceptOutcome::kRefuse);
  EXPECT_EQ(CheckChangeShare("/", Home(), false).outcome, ShareAcceptOutcome::kAskBroad);
  EXPECT_EQ(CheckChangeShare("/", Home(), true).outcome, ShareAcceptOutcome::kAccept);
  // A link to the home folder is the home folder; a folder beside it is not broad.
  std::filesystem::create_directory_symlink(Home(), dir_ / "link");
  // The link's own path shares no ending with the home path, so the link has to be resolved before
  // comparing.
  EXPECT_TRUE(IsBroadFolder(dir_ / "link", Home()));
  EXPECT_FALSE(IsBroadFolder(dir_ / "home/user/music", Home()));
  // "home/use" is a prefix of "home/user" as text but not a parent of it, so whole path components
  // must be compared.
  EXPECT_FALSE(IsBroadFolder(dir_ / "home/use", Home()));
}

TEST_F(ShareFolderRulesTest, TheChangeDialogRefusesAFileAsTheShareRoot) {
  const ShareAccept file = CheckChangeShare(dir_ / "home/user/notes.txt", Home(), false);
  EXPECT_EQ(file.outcome, ShareAcceptOutcome::kRefuse);
  EXPECT_EQ(file.caption, GBK("OrvikVorn提示 "));
  EXPECT_EQ(file.message, GBK("所添加的共享目录不正确!"));
  // As in the add dialog, a missing folder with an existing parent is accepted and created.
  EXPECT_EQ(CheckChangeShare(dir_ / "home/user/fresh", Home(), false).outcome, ShareAcceptOutcome::kAccept);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "home/user/fresh"));
}

}  // namespace
