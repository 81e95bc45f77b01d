// The download-properties dialog as a window over the views' stand-in main window: the sources it
// lists, an MD5 server's answer joining them, the checks of the download button and the request's
// road to the main window, its advertisement strip; and the make-seed dialog's checks before it
// hands NEWSEED on.

#include "ui/files/download_properties_dlg.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/webview.h>

#include "common/gbk_text.h"
#include "tests/ui_views/view_host.h"
#include "ui/core/browser_rules.h"
#include "ui/core/download_request.h"
#include "ui/files/make_seed_dlg.h"
#include "ui/skin/wx_text.h"

namespace {

class DownloadPropertiesWindow : public viewtest::ViewWindowTest {
 protected:
  void TearDown() override {
    // Null when a test never called Open. The dialog goes before the base class takes down the
    // host it was created on.
    if (dialog_) dialog_->Destroy();
    ViewWindowTest::TearDown();
  }
  CDownloadPropertiesDlg* Open(const DownloadPropertiesRequest& request) {
    dialog_ = new CDownloadPropertiesDlg(host_, host_->Context(), request, false);
    dialog_->Show();
    driver_.Settle();
    return dialog_;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < dialog_->Sources()->GetCount(); ++i) {
      std::string line;
      FromWx(dialog_->Sources()->GetString(i), line);
      lines.push_back(line);
    }
    return lines;
  }

  CDownloadPropertiesDlg* dialog_ = nullptr;
};

TEST_F(DownloadPropertiesWindow, AnswersJoinTheListAndTheDownloadGoesToTheMainWindow) {
  DownloadPropertiesRequest request;
  request.fileName = GBK("稻香.mp3");
  request.saveFolder = services_->app.programDir + "incoming";
  request.sizeText = "4M";
  // The list shows just the first source, while the mirror count of 2 includes both.
  request.sources = {"vorn://10002/a.mp3", "vorn://999/a.mp3"};
  request.mirrorCount = 2;
  request.md5 = std::string(32, 'a');
  Open(request);
  EXPECT_EQ(Lines(), std::vector<std::string>{"vorn://10002/a.mp3"});

  FoundSources found;
  found.found = true;
  found.status = 0;
  // Two of these are new and 10002 is already listed, so the list grows from 1 to 3 lines, the
  // mirror count from 2 to 4, and the status line reports 2.
  found.sources = {"vorn://10003/a.mp3", "vorn://10004/a.mp3", "vorn://10002/a.mp3"};
  dialog_->Model().BeginMd5Search();
  dialog_->ShowAnswer(found);
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(dialog_->Model().mirrorCount, 4);
  std::string status;
  FromWx(dialog_->StatusLine()->GetLabel(), status);
  EXPECT_EQ(status, GBK("再次搜到") + "2" + GBK("条新结果"));
  EXPECT_TRUE(dialog_->StatusLine()->IsShown());

  // A name that would leave the folder is refused and the dialog stays.
  dialog_->NameField()->SetValue("../x.mp3");
  dialog_->OnDownload();
  EXPECT_EQ(services_->boxes.Lines(),
            std::vector<std::string>{GBK("提示") + "|" + GBK("不能保存为这个文件名: ") + "../x.mp3"});
  dialog_->NameField()->SetValue(ToWx(GBK("稻香.mp3")));
  // The refused name left the dialog open, so the same window is used again with a valid name.
  dialog_->OnDownload();
  EXPECT_TRUE(services_->calls.Has("download pane shown"));
  EXPECT_EQ(services_->app.recentSaveFolders.back(), request.saveFolder);
}

// The advertisement strip: 420 x 80, centred under the retries' row, showing the program folder's page once
// the program has fetched one, else the page installed with the program.
TEST_F(DownloadPropertiesWindow, TheAdvertStripShowsTheFetchedPageElseTheInstalledOne) {
  DownloadPropertiesRequest request;
  request.fileName = "a.bin";
  request.sizeText = GBK("HTTP类型");
  request.sources = {"http://127.0.0.1:1/a.bin"};
  request.mirrorCount = 1;
  request.md5 = kNoMd5;
  // Loading is asynchronous, so this waits until the view is idle and at the expected address. It
  // reads dialog_ when called and therefore also serves the second dialog.
  const auto shows = [this](const std::string& file) {
    wxWebView* view = dialog_->AdvertBrowser()->GetWebView();
    const std::string expected = FileAddress(file);
    const bool shown = driver_.RunUntil([&] { return !view->IsBusy() && view->GetCurrentURL() == ToWx(expected); });
    return shown ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure() << view->GetCurrentURL().utf8_string() << " for " << expected;
  };
  Open(request);
  ASSERT_TRUE(dialog_->AdvertBrowser()->HasBrowser());
  const wxRect strip = dialog_->AdvertBrowser()->GetRect();
  // GetBottom is the last row inside the field, hence the 1 before the gap of 5: a field at y 100
  // with height 20 ends at 119 and the strip starts at 125.
  EXPECT_EQ(strip, wxRect((dialog_->GetClientSize().x - 420) / 2, dialog_->RetryField()->GetRect().GetBottom() + 1 + 5,
                          420, 80));
  EXPECT_GT(dialog_->Sources()->GetRect().GetTop(), strip.GetBottom()) << "the rows below make room for it";
  EXPECT_TRUE(shows(services_->app.installDir + "flash/vorn_flash_local.html"));
  dialog_->Destroy();

  const std::string fetched = services_->app.programDir + "flash/vorn_flash_local.html";
  std::filesystem::create_directories(services_->app.programDir + "flash");
  // The temporary stream closes at the end of this statement, so the page is completely written
  // before the dialog opens.
  std::ofstream(fetched) << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>fetched</body></html>";
  Open(request);
  EXPECT_TRUE(shows(fetched));
}

TEST_F(DownloadPropertiesWindow, TheMakeSeedDialogChecksBeforeItSends) {
  testsupport::MessageBoxes& boxes = services_->boxes;
  auto* seed = new CMakeSeedDlg(host_, host_->Context(), "a.mp3", "4500000", std::string(32, 'a'),
                                {"vorn://1/a", "vorn://2/a", "vorn://3/a"}, false);
  // Forty bytes are long enough, which leaves the three mirrors as the sole reason for refusal.
  seed->Description()->SetValue(wxString(std::string(40, 'x')));
  seed->OnOk();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Lines()[0].find(GBK("少于 4 个")), std::string::npos);
  seed->Destroy();

  // Without this the first refusal would still be in the list compared as a whole below.
  boxes.Clear();
  seed = new CMakeSeedDlg(host_, host_->Context(), "a.mp3", "4500000", std::string(32, 'a'),
                          {"vorn://1/a", "vorn://2/a", "vorn://3/a", "vorn://4/a"}, false);
  // Four mirrors pass, so the length check is reached. It counts bytes: 20 ASCII letters are 20
  // bytes, short of the 40 that twenty Chinese characters take in GBK.
  seed->Description()->SetValue(wxString(std::string(20, 'x')));
  seed->OnOk();
  EXPECT_EQ(boxes.Lines(), std::vector<std::string>{GBK("提示") + "|" + GBK("请输入20字以上的对该文件的描述")});
  seed->Destroy();
}

}  // namespace
