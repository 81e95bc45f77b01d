// Alice's and bob's programs side by side after a short road, once per skin of the build, for
// scripts/screens.sh to show: both program folders have the skin saved before the programs start
// (alice has also chosen that her searches stay in the program, "搜索不弹窗口"); alice searches
// "sample" in the top pane, opens bob's "music" folder from her address row and downloads his
// small file by its link; bob opens his upload list with the button bar's "上传" and it shows her
// while she downloads. Then a picture of the whole screen: build/road/<skin>-both-programs.png.

// The program's settings before Xlib's headers (road_support.h), whose macros would clash.
#include "ui/core/ui_settings.h"

#include <filesystem>
#include <string>

#include "tests/road/road_support.h"
#include "tests/support/file_bytes.h"

namespace road {
namespace {

namespace fs = std::filesystem;

class RoadScreensTest : public RoadTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // The skin saved in the program folder home, as the program saves it at its close.
  static void ChooseSkin(const std::string& home, const std::string& skin, bool searchesStayInTheProgram) {
    CUISettings settings = DefaultUISettings({kScreenWidth, kScreenHeight});
    settings.window.skinDir = "\\skin\\" + skin + "\\";
    settings.window.skinType = skin;
    settings.options.forbidPopupWnd = searchesStayInTheProgram ? 1 : 0;
    fs::create_directories(home + "/Doc");
    SaveUISettings(settings, home, "");
  }

  // Clicks into a box of the top pane, takes away what it holds, types the text and presses
  // Return.
  bool TypeIntoBox(Window window, const PixelRect& box, const std::string& text) {
    const PixelPoint middle = MiddleOf(box);
    return Click(window, middle.x, middle.y) && Keys(window, "ctrl+a BackSpace") && Type(text) &&
           Keys(window, "Return");
  }
};

TEST_P(RoadScreensTest, BothProgramsSideBySideAfterAShortRoad) {
  const std::string skin = GetParam();
  std::string why;
  const std::optional<BothPrograms> both = StartBothSideBySide(why, [&] {
    ChooseSkin(run_->AliceHome(), skin, true);
    ChooseSkin(run_->BobHome(), skin, false);
  });
  ASSERT_TRUE(both) << why;
  testsupport::DesktopProcess& alice = both->alice;
  testsupport::DesktopProcess& bob = both->bob;
  const Window aliceWindow = both->aliceWindow;
  const int aliceWidth = x_->Width(aliceWindow);
  EXPECT_TRUE(Picture(skin + "-1-online"));

  {
    SCOPED_TRACE("alice searches \"sample\" in the top pane; the results come on a page of her program");
    // Bob's listing reaches the search server some time after his log-in: the search is made
    // again until it finds his files, also when its results did not come within 30 s.
    std::string summary;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      const size_t from = alice.Output().size();
      if (!TypeIntoBox(aliceWindow, TopPaneOf(aliceWidth, skin).keywordBox, "sample")) return false;
      if (!WaitForOutputAfter(alice, "Vorn: search results ", from, 30000)) return false;
      const size_t at = alice.Output().find("Vorn: search results ", from);
      summary = alice.Output().substr(at, alice.Output().find('\n', at) - at);
      return summary.find(GBK("共搜索到0条")) == std::string::npos;
    })) << summary
        << alice.Output();
    EXPECT_TRUE(Picture(skin + "-2-search"));
  }
  {
    SCOPED_TRACE("alice opens bob's \"music\" folder from her address row");
    const size_t from = alice.Output().size();
    ASSERT_TRUE(TypeIntoBox(aliceWindow, TopPaneOf(aliceWidth, skin).addressBox, "vorn://010002/music/"));
    ASSERT_TRUE(WaitForOutputAfter(alice, GBK("Vorn: folder page status 成功"), from)) << alice.Output();
  }
  {
    SCOPED_TRACE("bob opens his upload list with the button bar's \"上传\"");
    const std::optional<ShownPlace> upload = BarButton(bob, kBarUpload);
    ASSERT_TRUE(upload) << bob.Output();
    ASSERT_TRUE(ClickAt(both->bobWindow, *upload));
  }
  {
    SCOPED_TRACE("alice downloads bob's small file by its link; his upload list shows her meanwhile");
    const size_t from = bob.Output().size();
    const std::string link = "vorn://010002/sample-1MB.bin";
    const std::string local = run_->AliceShare() + "/sample-1MB.bin";
    ASSERT_TRUE(TypeIntoBox(aliceWindow, TopPaneOf(aliceWidth, skin).addressBox, link));
    ASSERT_TRUE(alice.WaitForOutput("Vorn: download of " + link + " to " + local, kDeadlineMs)) << alice.Output();
    EXPECT_TRUE(WaitForOutputAfter(bob, GBK("Vorn: upload list: 下载 10001;"), from, testsupport::kWaitBoundMs))
        << bob.Output();
    EXPECT_TRUE(Picture(skin + "-both-programs"));
    ASSERT_TRUE(alice.WaitForOutput(GBK("下载完成"), testsupport::kWaitBoundMs)) << alice.Output();
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      return testsupport::ReadBytes(local) == testsupport::ReadBytes(run_->BobShare() + "/sample-1MB.bin");
    })) << "the file is bob's byte for byte";
  }

  CloseBothLeavingNothing(*both);
}

INSTANTIATE_TEST_SUITE_P(EverySkin, RoadScreensTest, ::testing::Values("sea", "olive", "pink"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace road
