// Bob's files found through the local network's search server (laid out as the run command lays
// it out, alice's and bob's real VornSvr) in alice's main window, made in this process and linked
// to her service through the built bridge, with the built search library. A double click on a
// search result opens the program's own download-properties dialog, whose download button sends
// the file into the folder typed there, where it arrives byte for byte; a "vorn://md5_" link
// opens the same dialog, whose search by the file's MD5 brings bob as a source.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/http_get.h"
#include "service/transfer/file_quick_digest.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_layout.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_people/local_program.h"
#include "ui/files/download_properties_dlg.h"
#include "ui/files/search_result_page.h"
#include "ui/link/search_result_rows.h"
#include "ui/skin/color_button.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/skin/wx_text.h"
#include "ui/views/browse_page.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"

namespace {

namespace fs = std::filesystem;
using peopletest::LocalProgram;
using peopletest::ProgramHome;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

constexpr int kDeadlineMs = peopletest::kLocalNetworkDeadlineMs;

class SearchNetworkTest : public peopletest::LocalNetworkTest {
 protected:
  void SetUp() override {
    peopletest::LocalNetworkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    home_.emplace(peopletest::Bridge::Built, Run().AliceHome(), peopletest::SearchLibrary::Built);
    alice_.emplace(*home_, Driver());
    ASSERT_TRUE(alice_->LinkAndLogIn(10001)) << ServiceOutputs();
    // Bob's listing has reached the search server once the address alice's service reports for
    // it finds his file.
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
          const std::string& server = alice_->App().selfStatus.searchCgi;
          return !server.empty() && Fetch(server + "key=sample").find(kFile) != std::string::npos;
        },
        kDeadlineMs))
        << alice_->App().selfStatus.searchCgi << ServiceOutputs();
  }
  void TearDown() override {
    alice_.reset();
    home_.reset();
    peopletest::LocalNetworkTest::TearDown();
  }

  // A page of the network, or "" when it cannot be had.
  std::string Fetch(const std::string& url) {
    const std::string file = scratch_ / "page.html";
    fs::remove(file);
    if (!HttpGetToFile(url, file, std::time(nullptr))) return {};
    return testsupport::ReadBytes(file);
  }
  std::string BobsFile() { return Run().BobShare() + "/" + kFile; }

  // The lines of the dialog's source list.
  static std::vector<std::string> SourceLines(CDownloadPropertiesDlg* dialog) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < dialog->Sources()->GetCount(); ++i) {
      std::string line;
      FromWx(dialog->Sources()->GetString(i), line);
      lines.push_back(line);
    }
    return lines;
  }
  // Whether a line names bob's file at bob (his id written with or without its leading zero).
  static bool NamesBob(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (line == "vorn://10002/sample-1MB.bin" || line == "vorn://010002/sample-1MB.bin") return true;
    }
    return false;
  }

  static constexpr const char* kFile = "sample-1MB.bin";
  testsupport::TempDir scratch_;
  std::optional<ProgramHome> home_;
  std::optional<LocalProgram> alice_;
};

TEST_F(SearchNetworkTest, ADoubleClickOnAResultDownloadsItThroughThePropertiesDialog) {
  ModalDriver& driver = Driver();
  CMainFrame* frame = &alice_->Frame();
  // Searches stay in the program; "sample" typed into the top pane's search row, then its button.
  alice_->App().settings.options.forbidPopupWnd = 1;
  CVornView* top = frame->GetVornView();
  top->GetKeywordBox()->SetValue("sample");
  ClickOn(driver, top->GetSearchButton());
  CVornTab* tabs = frame->GetRightView()->GetTabs();
  CSearchResultList* list = nullptr;
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        CBrowsePage* page = tabs->GetActivePage();
        auto* results =
            page && page->IsSearchResultPage() ? dynamic_cast<CSearchResultPage*>(page->GetResultList()) : nullptr;
        list = results ? results->GetList() : nullptr;
        return list != nullptr;
      },
      kDeadlineMs));
  int row = -1;
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        for (row = 0; row < list->Model().RowCount(); ++row) {
          if (list->GetCellText(row, kResultName) == kFile) return true;
        }
        return false;
      },
      kDeadlineMs))
      << ServiceOutputs();

  // The double click opens the program's dialog; the folder is typed into it and its download
  // button clicked.
  testsupport::TempDir downloads;
  std::vector<std::string> shown;
  std::string md5;
  WhenShown<CDownloadPropertiesDlg> download([&](CDownloadPropertiesDlg* dialog) {
    shown = SourceLines(dialog);
    md5 = dialog->Model().md5;
    dialog->FolderBox()->SetValue(ToWx(downloads.path()));
    ClickOn(driver, dialog->FindWindow(CDownloadPropertiesDlg::kDownloadId));
  });
  frame->Raise();
  ASSERT_TRUE(driver.MoveTo(list, wxPoint(60, list->CurrentLayout().ItemRect(row).top + 4)));
  driver.Input().MouseDblClick();
  ASSERT_TRUE(driver.RunUntil([&] { return download.Done(); }, kDeadlineMs));
  EXPECT_TRUE(NamesBob(shown)) << testing::PrintToString(shown);
  EXPECT_EQ(md5, FileQuickDigest(BobsFile()));

  // The task carries the file's MD5 to alice's service; the file arrives whole.
  const std::string arrived = downloads.path() + "/" + kFile;
  ASSERT_TRUE(driver.RunUntil([&] { return fs::exists(arrived); }, 4 * kDeadlineMs)) << ServiceOutputs();
  EXPECT_TRUE(testsupport::ReadBytes(arrived) == testsupport::ReadBytes(BobsFile()));
}

TEST_F(SearchNetworkTest, AnMd5LinkOpensThePropertiesDialogWithBobFoundAsASource) {
  ModalDriver& driver = Driver();
  const std::string md5 = FileQuickDigest(BobsFile());
  ASSERT_EQ(md5.size(), 32u);
  // The link names no source: bob comes from the MD5 search the dialog starts.
  std::vector<std::string> found;
  WhenShown<CDownloadPropertiesDlg> look([&](CDownloadPropertiesDlg* dialog) {
    driver.RunUntil([&] { return NamesBob(SourceLines(dialog)); }, kDeadlineMs);
    found = SourceLines(dialog);
    dialog->Close();
  });
  alice_->Frame().OpenCustomUrl("vorn://md5_" + md5 + "_" + kFile);
  ASSERT_TRUE(look.Done());
  EXPECT_TRUE(NamesBob(found)) << testing::PrintToString(found) << ServiceOutputs();
}

}  // namespace
