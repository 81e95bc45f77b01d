// Alice's and bob's programs side by side after a short road, once per skin of the build, for
// scripts/screens.sh to show: both program folders have the skin saved before the programs start
// (alice has also chosen that her searches stay in the program, "搜索不弹窗口"); alice searches
// "sample" in the top pane, opens bob's "music" folder from her address row and downloads his
// small file by its link; bob opens his upload list with the button bar's "上传" and it shows her
// while she downloads. Then a picture of the whole screen: build/road/<skin>-both-programs.png.

// The program's layout rules before Xlib's headers (road_support.h), whose macros would clash.
#include "ui/core/menu_bar_model.h"
#include "ui/core/ui_settings.h"

#include <cstdio>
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

  // Where the button bar put the button of that id in the main window of that width: the bar's
  // own rules from the widths its captions took, which the program tells in its debug line.
  static std::optional<PixelPoint> BarButton(const testsupport::DesktopProcess& program, int width,
                                             const std::string& skin, int id) {
    const std::string told = "Vorn: button bar: menu buttons ";
    const size_t at = program.Output().rfind(told);
    if (at == std::string::npos) return std::nullopt;
    MenuBarMetrics metrics;
    metrics.height = 26;
    if (std::sscanf(program.Output().c_str() + at + told.size(), "%d, refresh %d, back %d, forward %d", &metrics.width,
                    &metrics.refreshWidth, &metrics.backWidth, &metrics.forwardWidth) != 4)
      return std::nullopt;
    const PixelRect bar = TopPaneOf(width, skin).menuBar;
    for (const auto& [button, rect] : LayOutMenuBar(metrics)) {
      if (button != id) continue;
      const PixelPoint middle = MiddleOf(rect);
      return PixelPoint{bar.left + middle.x, bar.top + middle.y};
    }
    return std::nullopt;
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
  ASSERT_TRUE(run_->StartNetworkAndServices(why)) << why;
  ChooseSkin(run_->AliceHome(), skin, true);
  ChooseSkin(run_->BobHome(), skin, false);
  ASSERT_TRUE(StartBothSideBySide());
  testsupport::DesktopProcess& alice = *alice_;
  testsupport::DesktopProcess& bob = *bob_;
  const int aliceWidth = x_->Width(aliceWindow_);
  const int bobWidth = x_->Width(bobWindow_);
  EXPECT_TRUE(Picture(skin + "-1-online"));

  {
    SCOPED_TRACE("alice searches \"sample\" in the top pane; the results come on a page of her program");
    // Bob's listing reaches the search server some time after his log-in: the search is made
    // again until it finds his files.
    std::string summary;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      const size_t from = alice.Output().size();
      if (!TypeIntoBox(aliceWindow_, TopPaneOf(aliceWidth, skin).keywordBox, "sample")) return false;
      const size_t at = WaitForOutputAfter(alice, "Vorn: search results ", from);
      if (at == std::string::npos) return false;
      summary = alice.Output().substr(at, alice.Output().find('\n', at) - at);
      return summary.find(GBK("共搜索到0条")) == std::string::npos;
    })) << summary
        << alice.Output();
    EXPECT_TRUE(Picture(skin + "-2-search"));
  }
  {
    SCOPED_TRACE("alice opens bob's \"music\" folder from her address row");
    const size_t from = alice.Output().size();
    ASSERT_TRUE(TypeIntoBox(aliceWindow_, TopPaneOf(aliceWidth, skin).addressBox, "vorn://010002/music/"));
    ASSERT_NE(WaitForOutputAfter(alice, GBK("Vorn: folder page status 成功"), from), std::string::npos)
        << alice.Output();
  }
  {
    SCOPED_TRACE("bob opens his upload list with the button bar's \"上传\"");
    ASSERT_TRUE(bob.WaitForOutput("Vorn: button bar: menu buttons ", kDeadlineMs)) << bob.Output();
    const std::optional<PixelPoint> upload = BarButton(bob, bobWidth, skin, kBarUpload);
    ASSERT_TRUE(upload) << bob.Output();
    ASSERT_TRUE(Click(bobWindow_, upload->x, upload->y));
  }
  {
    SCOPED_TRACE("alice downloads bob's small file by its link; his upload list shows her meanwhile");
    const size_t from = bob.Output().size();
    const std::string link = "vorn://010002/sample-1MB.bin";
    const std::string local = run_->AliceShare() + "/sample-1MB.bin";
    ASSERT_TRUE(TypeIntoBox(aliceWindow_, TopPaneOf(aliceWidth, skin).addressBox, link));
    ASSERT_TRUE(alice.WaitForOutput("Vorn: download of " + link + " to " + local, kDeadlineMs)) << alice.Output();
    EXPECT_NE(WaitForOutputAfter(bob, GBK("Vorn: upload list: 下载 10001;"), from, testsupport::kWaitBoundMs),
              std::string::npos)
        << bob.Output();
    EXPECT_TRUE(Picture(skin + "-both-programs"));
    ASSERT_TRUE(alice.WaitForOutput(GBK("下载完成"), testsupport::kWaitBoundMs)) << alice.Output();
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      return testsupport::ReadBytes(local) == testsupport::ReadBytes(run_->BobShare() + "/sample-1MB.bin");
    })) << "the file is bob's byte for byte";
  }

  for (testsupport::DesktopProcess* program : {&alice, &bob}) {
    x_->SendCloseRequest(program == &alice ? aliceWindow_ : bobWindow_);
    EXPECT_EQ(program->WaitForExit(kDeadlineMs), 0) << program->Output();
  }
  EXPECT_TRUE(run_->Stop());
  EXPECT_EQ(LeftRunning(), "");
}

INSTANTIATE_TEST_SUITE_P(EverySkin, RoadScreensTest, ::testing::Values("sea", "olive", "pink"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace road
