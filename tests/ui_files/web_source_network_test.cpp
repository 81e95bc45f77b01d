// Downloads from a web or FTP address on the local network as the run command lays it out
// (scripts/local_network.sh on ports the system picks, alice's real VornSvr), the sources real
// servers on loopback (nginx, vsftpd): alice's program's main window is made in this process by
// the program's own owner of its windows and linked to her service through the built bridge.
// A "vorn://http_" link clicked on a page in her web-page tab, and an FTP address typed into her
// address row, each open the download-properties dialog for that one source: the source's kind
// where the size stands, one mirror, the source listed, no MD5 and so no search, and the local
// advertisement page in its strip; its download button starts the download and her service
// fetches the file byte for byte.

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <wx/webview.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/real_servers.h"
#include "tests/support/run_layout.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_people/local_program.h"
#include "ui/app/main_frame.h"
#include "ui/core/download_request.h"
#include "ui/files/download_properties_dlg.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/skin/wx_text.h"
#include "ui/views/browse_page.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"

namespace {

namespace fs = std::filesystem;
using peopletest::Bridge;
using peopletest::LocalProgram;
using peopletest::ProgramHome;
using viewtest::ClickOn;
using viewtest::WhenShown;

constexpr int kDeadlineMs = peopletest::kLocalNetworkDeadlineMs;

std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// What the dialog showed when it came up, before its download button was clicked.
struct ShownDialog {
  std::string sizeText;
  int mirrors = 0;
  std::vector<std::string> sources;
  std::string md5;
  bool statusShown = true;
  bool searching = true;
  std::string advert;  // the address its advertisement strip shows
};

class WebSourceNetworkTest : public peopletest::LocalNetworkTest {
 protected:
  void SetUp() override {
    peopletest::LocalNetworkTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    home_ = std::make_unique<ProgramHome>(Bridge::Built, Run().AliceHome());
  }

  void Start(LocalProgram& alice) {
    ASSERT_TRUE(alice.LinkAndLogIn(10001)) << Run().AliceService().Output();
    alice.App().savePath = downloads_.path();
    alice.App().settings.options.savePath = downloads_.path();
  }

  // Acts on the dialog once shown: notes what it shows, points it at the test's folder and
  // clicks its download button.
  std::unique_ptr<WhenShown<CDownloadPropertiesDlg>> ConfirmWhenShown(ShownDialog& shown) {
    return std::make_unique<WhenShown<CDownloadPropertiesDlg>>([this, &shown](CDownloadPropertiesDlg* dialog) {
      DownloadPropertiesModel& model = dialog->Model();
      shown.sizeText = model.sizeText;
      shown.mirrors = model.mirrorCount;
      shown.sources = model.Lines();
      shown.md5 = model.md5;
      shown.statusShown = dialog->StatusLine()->IsShown();
      shown.searching = model.searching;
      CHtmlCtrl* advert = dialog->AdvertBrowser();
      Driver().RunUntil([&] {
        wxWebView* view = advert->GetWebView();
        return view && !view->IsBusy() && advert->GetLocationURL().rfind("file://", 0) == 0;
      });
      shown.advert = advert->GetLocationURL();
      dialog->FolderBox()->SetValue(ToWx(downloads_.path()));
      ClickOn(Driver(), dialog->FindWindow(CDownloadPropertiesDlg::kDownloadId));
    });
  }

  bool Arrives(const std::string& path, const std::string& bytes) {
    return Driver().RunUntil([&] { return fs::exists(path) && testsupport::ReadBytes(path) == bytes; },
                             4 * kDeadlineMs);
  }

  testsupport::TempDir downloads_;
  testsupport::TempDir servers_;
  std::unique_ptr<ProgramHome> home_;
};

TEST_F(WebSourceNetworkTest, AWebLinkClickedOnAPageOpensTheDownloadDialogForThatSource) {
  // nginx serves a page whose one link, filling the page, is a "vorn://http_" link to a file on it.
  const std::string site = servers_ / "site";
  fs::create_directories(site + "/files");
  const std::string bytes = RandomBytes(300000, 11);
  testsupport::WriteBytes(site + "/files/report.bin", bytes);
  testsupport::NginxServer nginx;
  std::string why;
  fs::create_directories(servers_ / "nginx");
  ASSERT_TRUE(nginx.Start(site, servers_ / "nginx", "", why)) << why;
  const std::string link = "vorn://http_127.0.0.1:" + std::to_string(nginx.Port()) + "/files/report_ovcode1234.bin";
  testsupport::WriteBytes(site + "/links.html",
                          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>links</title></head><body>"
                          "<a href=\"" +
                              link +
                              "\" style=\"position:fixed;left:0;top:0;right:0;bottom:0;background:#cde\">report</a>"
                              "</body></html>");

  LocalProgram alice(*home_, Driver());
  Start(alice);
  CMainFrame& frame = alice.Frame();
  // The page typed into the address row opens in a web-page tab.
  const std::string page = nginx.Url("/links.html");
  CVornView* top = frame.GetVornView();
  CVornTab* tabs = frame.GetRightView()->GetTabs();
  CHtmlCtrl* browser = nullptr;
  const auto loaded = [&] {
    CBrowsePage* active = tabs->GetActivePage();
    browser = active && active->IsWebPage() ? active->GetBrowser() : nullptr;
    wxWebView* view = browser ? browser->GetWebView() : nullptr;
    return view && !view->IsBusy() && browser->GetLocationURL() == page;
  };
  // The address row follows the web site's cookie page whenever that loads: typed again then.
  for (int attempt = 0; attempt < 4 && !loaded(); ++attempt) {
    top->GetAddressBox()->SetValue(ToWx(page));
    ClickOn(Driver(), top->GetGoButton());
    Driver().RunUntil(loaded, kDeadlineMs / 4);
  }
  ASSERT_TRUE(loaded()) << nginx.AccessLog();

  // A click on the link: the dialog for the one web source; its download button starts it.
  ShownDialog shown;
  auto confirm = ConfirmWhenShown(shown);
  for (int attempt = 0; attempt < 4 && !confirm->Done(); ++attempt) {
    ClickOn(Driver(), browser);
    Driver().RunUntil([&] { return confirm->Done(); }, kDeadlineMs / 4);
  }
  ASSERT_TRUE(confirm->Done());
  const std::string source = nginx.Url("/files/report.bin");
  EXPECT_EQ(shown.sizeText, GBK("HTTP类型"));
  EXPECT_EQ(shown.mirrors, 1);
  EXPECT_EQ(shown.sources, std::vector<std::string>{source});
  EXPECT_EQ(shown.md5, kNoMd5);
  EXPECT_FALSE(shown.searching) << "no MD5, no search";
  EXPECT_FALSE(shown.statusShown);
  const std::string strip = "/flash/vorn_flash_local.html";
  EXPECT_EQ(shown.advert.substr(shown.advert.size() - std::min(shown.advert.size(), strip.size())), strip)
      << shown.advert;

  EXPECT_TRUE(Arrives(downloads_ / "report.bin", bytes)) << Run().AliceService().Output() << nginx.AccessLog();
  EXPECT_NE(nginx.AccessLog().find("GET /files/report.bin"), std::string::npos) << nginx.AccessLog();
  EXPECT_TRUE(Boxes().boxes.empty());
}

TEST_F(WebSourceNetworkTest, AnFtpAddressTypedIntoTheAddressRowOpensTheDownloadDialog) {
  const std::string root = servers_ / "ftp";
  fs::create_directories(root + "/pub");
  const std::string bytes = RandomBytes(200000, 12);
  testsupport::WriteBytes(root + "/pub/notes.bin", bytes);
  testsupport::VsftpdServer vsftpd;
  std::string why;
  fs::create_directories(servers_ / "vsftpd");
  ASSERT_TRUE(vsftpd.Start(root, servers_ / "vsftpd", {}, why)) << why;

  LocalProgram alice(*home_, Driver());
  Start(alice);
  CMainFrame& frame = alice.Frame();

  const std::string address = vsftpd.Url(root + "/pub/notes.bin");
  ShownDialog shown;
  auto confirm = ConfirmWhenShown(shown);
  CVornView* top = frame.GetVornView();
  // The address row follows the web site's cookie page whenever that loads: typed again then.
  for (int attempt = 0; attempt < 4 && !confirm->Done(); ++attempt) {
    top->GetAddressBox()->SetValue(ToWx(address));
    ClickOn(Driver(), top->GetGoButton());
    Driver().RunUntil([&] { return confirm->Done(); }, kDeadlineMs / 4);
  }
  ASSERT_TRUE(confirm->Done());
  EXPECT_EQ(shown.sizeText, GBK("FTP类型"));
  EXPECT_EQ(shown.mirrors, 1);
  EXPECT_EQ(shown.sources, std::vector<std::string>{address});
  EXPECT_EQ(shown.md5, kNoMd5);
  EXPECT_FALSE(shown.searching);

  EXPECT_TRUE(Arrives(downloads_ / "notes.bin", bytes)) << Run().AliceService().Output() << vsftpd.ProtocolLog();
  EXPECT_TRUE(Boxes().boxes.empty());
}

}  // namespace
