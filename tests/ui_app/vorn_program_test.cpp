// The program Vorn under a display (scripts/test.sh runs the suite under Xvfb), run from the
// build's bin/ (its install folder) for a program folder of the test's own: it shows the main
// window of the skin its settings name (its pictures and its colours), ends with code 0 on a close
// request, Alt+F4 or SIGTERM, and ends with code 1 after telling the user when a skin picture of
// its installation is missing. Under a window manager without a tray the caption's close
// minimises the window, and a later start brings it back. A second start says what it handed the
// first (ending with code 0), or that nobody took it (code 1). The link handler and autostart
// entries it writes name its program folder, unless its settings leave them alone. On the local
// network: vorn_program_network_test.cpp.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program's layout rules before Xlib's headers, whose macros (None, ...) would clash with them.
#include "ui/core/caption_button_states.h"
#include "ui/views/core/top_pane_rules.h"

#include "common/gbk_text.h"
#include "platform/named_mutex.h"
#include "tests/support/file_bytes.h"
#include "tests/ui_app/vorn_program_fixture.h"
#include "tests/ui_skin/test_bitmaps.h"

namespace {

namespace fs = std::filesystem;
using programtest::kBin;
using programtest::kDeadlineMs;
using programtest::VornProgramTest;

TEST_F(VornProgramTest, ShowsTheMainWindowOfTheSkinItsSettingsName) {
  struct Case {
    const char* setting;  // nullptr: no settings file
    const char* skin;
  };
  for (const Case& c : {Case{"olive", "olive"}, Case{"pink", "pink"}, Case{nullptr, "sea"}}) {
    fs::remove(home_ / "Doc/lastWindowInfo.vrx");
    if (c.setting) ChooseSkin(c.setting);
    auto vorn = StartVorn();
    ASSERT_TRUE(vorn->Started());
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn->Output();
    const std::optional<Window> window = WindowOf(*vorn, "OrvikVorn");
    ASSERT_TRUE(window) << c.skin;
    // The window is drawn as it is shown, before the service and the bridge are started and the
    // log-in is under way.
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: status ", kDeadlineMs)) << vorn->Output();
    EXPECT_LT(vorn->Output().find("Vorn: main window painted"), vorn->Output().find("Vorn: status ")) << vorn->Output();
    // A pixel of the title strip, right of the product name, is the skin's own once the drawing
    // reaches the screen (the toolkit flushes it after the paint handler has run).
    const std::string topMid = kBin + "/skin/" + c.skin + "/frame/topMid.bmp";
    const auto expected = skintest::BmpPixel(topMid, 0, 20);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return x_.PixelAt(*window, 400, 20) == expected; }, kDeadlineMs))
        << c.skin << ": the screen shows " << x_.PixelAt(*window, 400, 20).value_or(0);
    // The colours are the skin's too, not only the pictures: the button bar right of its
    // buttons, and the left pane's friend tree below its lines.
    const SkinColorTable& colors = *colors_.LoadSkinColors(c.skin);
    struct Spot {
      const char* what;
      int x, y;
      COLORREF colour;
    };
    for (const Spot& spot :
         {Spot{"button bar", 1000, 92, colors[kMenuBkColor]}, Spot{"left pane", 100, 400, colors[kFriendTreeColor]}}) {
      const uint32_t rgb = static_cast<uint32_t>(ColorRefRed(spot.colour) << 16 | ColorRefGreen(spot.colour) << 8 |
                                                 ColorRefBlue(spot.colour));
      EXPECT_TRUE(testsupport::WaitUntil([&] { return x_.PixelAt(*window, spot.x, spot.y) == rgb; }, kDeadlineMs))
          << c.skin << " " << spot.what << ": the screen shows " << std::hex
          << x_.PixelAt(*window, spot.x, spot.y).value_or(0);
    }
    x_.SendCloseRequest(*window);
    EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
  }
}

TEST_F(VornProgramTest, EndsWithCodeZeroOnACloseRequestOrAltF4) {
  ChooseSkin("sea");
  for (const bool altF4 : {false, true}) {
    auto vorn = StartVorn();
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn->Output();
    const std::optional<Window> window = WindowOf(*vorn, "OrvikVorn");
    ASSERT_TRUE(window);
    if (altF4)
      ASSERT_TRUE(Type(*window, "alt+F4"));
    else
      x_.SendCloseRequest(*window);
    EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << (altF4 ? "Alt+F4: " : "close request: ") << vorn->Output();
  }
}

// The desktop entries the program writes, the "vorn:" link handler at its start and the
// service's autostart entry at its close, name its program folder (the service started at the next
// log-in serves this folder, not the install folder); a folder whose settings say so (one the local
// network prepared) leaves the user's entries as they are.
TEST_F(VornProgramTest, ItsDesktopEntriesNameItsProgramFolderUnlessItsSettingsLeaveThemAlone) {
  ChooseSkin("sea");
  const fs::path handler = user_ / "data/applications/vorn-url-handler.desktop";
  const fs::path autostart = user_ / "config/autostart/VornSvr.desktop";
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "DesktopEntries 0" : "no setting");
    for (const fs::path& entry : {handler, autostart}) {
      fs::create_directories(entry.parent_path());
      std::ofstream(entry) << "the user's own";
    }
    std::ofstream(home_ / "config.xml") << "<UID>10001</UID><PubRoot>" << (home_ / "share") << "</PubRoot>"
                                        << (leave ? "<DesktopEntries>0</DesktopEntries>" : "");
    auto vorn = StartVorn();
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn->Output();
    CloseVorn(*vorn);
    const std::string handlerText = testsupport::ReadBytes(handler);
    const std::string autostartText = testsupport::ReadBytes(autostart);
    if (leave) {
      EXPECT_EQ(handlerText, "the user's own");
      EXPECT_EQ(autostartText, "the user's own");
      continue;
    }
    const std::string env = "Exec=env \"VORN_HOME=" + home_.path() + "\" ";
    EXPECT_NE(handlerText.find(env + "\"" + fs::canonical(VORN_PROGRAM).string() + "\" %u\n"), std::string::npos)
        << handlerText;
    EXPECT_NE(autostartText.find(env + "\"" + fs::canonical(kBin).string() + "/VornSvr\"\n"), std::string::npos)
        << autostartText;
  }
}

TEST_F(VornProgramTest, ASecondStartHandsItsLinkToTheFirstAndEndsWithoutAWindow) {
  ChooseSkin("sea");
  auto first = StartVorn();
  ASSERT_TRUE(first->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << first->Output();
  const std::optional<Window> window = WindowOf(*first, "OrvikVorn");
  ASSERT_TRUE(window);
  for (const std::string link : {"vorn://010002", "vorn://md5_0123456789abcdef0123456789abcdef_a%20b.txt"}) {
    auto second = StartVorn(link);
    ASSERT_TRUE(second->Started());
    EXPECT_EQ(second->WaitForExit(kDeadlineMs), 0) << second->Output();
    EXPECT_EQ(second->Output().find("main window painted"), std::string::npos) << second->Output();
    // It says that it handed its link to the first, and nothing of not starting.
    EXPECT_NE(second->Output().find("Vorn: another Vorn runs for the program folder " + home_.path() + "/ (process " +
                                    std::to_string(first->Pid()) + "); handed it the link\n"),
              std::string::npos)
        << second->Output();
    EXPECT_EQ(second->Output().find("not started"), std::string::npos) << second->Output();
    EXPECT_TRUE(first->WaitForOutput(link == "vorn://010002"
                                         ? "Vorn: peer link vorn://010002"
                                         : "Vorn: file link 0123456789abcdef0123456789abcdef a b.txt",
                                     kDeadlineMs))
        << first->Output();
    if (link != "vorn://010002") {
      // The file link opens the download-properties dialog, which Escape closes.
      const std::optional<Window> dialog = WindowOf(*first, " 下载属性 ");
      ASSERT_TRUE(dialog) << first->Output();
      ASSERT_TRUE(Type(*dialog, "Escape"));
    }
  }
  x_.SendCloseRequest(*window);
  EXPECT_EQ(first->WaitForExit(kDeadlineMs), 0) << first->Output();
}

// A program folder has many names, and one program runs for it whichever the starts use: a second
// start naming it relatively from its parent, with "//" or "/./", or through a link hands its link
// to the first, whether that one was started with its absolute name (as the run command starts it)
// or with a relative one. The program started with a relative name names the folder absolutely in
// its desktop entries and to the service program it starts.
TEST_F(VornProgramTest, ASecondStartNamingTheProgramFolderAnotherWayHandsItsLinkToTheFirst) {
  ChooseSkin("sea");
  const std::string folder = fs::canonical(home_.path()).string();
  const std::string parent = fs::path(folder).parent_path().string();
  const std::string name = fs::path(folder).filename().string();
  fs::create_directory_symlink(folder, user_ / "folder-link");
  // A stand-in service that writes down the program folder it was given.
  const std::string service = user_ / "service.sh";
  std::ofstream(service) << "#!/bin/sh\nprintf '%s' \"$VORN_HOME\" >\"$VORN_HOME/service-home.txt\"\n";
  fs::permissions(service, fs::perms::owner_all);
  struct Naming {
    std::string workingFolder;
    std::string home;
  };
  const Naming absolute{"/", folder};
  const Naming relative{parent, name};
  const std::vector<Naming> others = {relative,
                                      {parent, "./" + name + "//"},
                                      {"/", parent + "/./" + name + "/."},
                                      {user_.path(), "folder-link"},
                                      absolute};
  int peer = 10002;
  for (const Naming& first : {absolute, relative}) {
    SCOPED_TRACE("the first started from " + first.workingFolder + " with VORN_HOME=" + first.home);
    fs::remove(home_ / "service-home.txt");
    const std::vector<fs::path> entries = {user_ / "data/applications/vorn-url-handler.desktop",
                                           user_ / "config/autostart/VornSvr.desktop"};
    for (const fs::path& entry : entries) fs::remove(entry);
    auto running = StartVornNamingHome(first.workingFolder, first.home, "", service);
    ASSERT_TRUE(running->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << running->Output();
    for (const Naming& second : others) {
      SCOPED_TRACE("the second started from " + second.workingFolder + " with VORN_HOME=" + second.home);
      const std::string link = "vorn://0" + std::to_string(++peer);
      auto handing = StartVornNamingHome(second.workingFolder, second.home, link);
      EXPECT_EQ(handing->WaitForExit(kDeadlineMs), 0) << handing->Output();
      EXPECT_NE(handing->Output().find("Vorn: another Vorn runs for the program folder " + folder + "/ (process " +
                                       std::to_string(running->Pid()) + "); handed it the link\n"),
                std::string::npos)
          << handing->Output();
      EXPECT_TRUE(running->WaitForOutput("Vorn: peer link " + link, kDeadlineMs)) << running->Output();
    }
    EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ReadBytes(home_ / "service-home.txt") == folder; }))
        << testsupport::ReadBytes(home_ / "service-home.txt");
    CloseVorn(*running);
    const std::string exec = "Exec=env \"VORN_HOME=" + folder + "\" ";
    for (const fs::path& entry : entries) {
      EXPECT_NE(testsupport::ReadBytes(entry).find(exec), std::string::npos)
          << entry << ": " << testsupport::ReadBytes(entry);
    }
  }
}

// A holder of the program folder's lock that takes no link (here the test itself, which listens
// on no instance socket): a second start says that the link it was given is lost, or that its
// request to bring the window back went unanswered, and ends with code 1.
TEST_F(VornProgramTest, ASecondStartWhoseLinkIsNotTakenSaysSoAndEndsWithCodeOne) {
  platform::NamedMutex held;
  ASSERT_TRUE(held.TryAcquire("CustomProtocalOnceMutex", home_.path()));
  const std::string holder = "Vorn: another Vorn runs for the program folder " + home_.path() + "/ (process " +
                             std::to_string(::getpid()) + "); ";
  for (const std::string link : {"vorn://010002", ""}) {
    SCOPED_TRACE(link.empty() ? "without a link" : "with a link");
    auto second = StartVorn(link);
    EXPECT_EQ(second->WaitForExit(kDeadlineMs), 1) << second->Output();
    EXPECT_NE(second->Output().find(holder + (link.empty() ? "it did not answer the request to bring its window back\n"
                                                           : "it did not take the link, which is lost\n")),
              std::string::npos)
        << second->Output();
    EXPECT_EQ(second->Output().find("main window painted"), std::string::npos) << second->Output();
  }
}

// An installation of the program whose sea skin lacks "frame\\back.bmp": the program itself (a
// hard link, so that it finds this folder as its install folder) and links to everything else the
// build put beside it.
class BrokenInstall {
 public:
  BrokenInstall() {
    const fs::path built = kBin;
    const fs::path self = dir_.path();
    std::error_code linked;
    fs::create_hard_link(VORN_PROGRAM, self / "Vorn", linked);
    if (linked) fs::copy_file(VORN_PROGRAM, self / "Vorn");
    for (const auto& entry : fs::directory_iterator(built)) {
      const std::string name = entry.path().filename();
      if (name != "Vorn" && name != "skin") fs::create_symlink(entry.path(), self / name);
    }
    fs::create_directories(self / "skin/sea/frame");
    for (const auto& entry : fs::directory_iterator(built / "skin")) {
      if (entry.path().filename() != "sea")
        fs::create_directory_symlink(entry.path(), self / "skin" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(built / "skin/sea")) {
      if (entry.path().filename() != "frame")
        fs::create_symlink(entry.path(), self / "skin/sea" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(built / "skin/sea/frame")) {
      if (entry.path().filename() != "back.bmp")
        fs::create_symlink(entry.path(), self / "skin/sea/frame" / entry.path().filename());
    }
  }
  std::string Program() const { return dir_ / "Vorn"; }

 private:
  testsupport::TempDir dir_;
};

TEST_F(VornProgramTest, AMissingSkinPictureIsToldAndEndsTheProgramWithCodeOne) {
  const BrokenInstall install;
  ChooseSkin("sea");
  auto vorn = StartVorn("", "/bin/true", install.Program());
  // The message box, titled with the program's name, waits for its OK.
  const std::optional<Window> box = WindowOf(*vorn, "Vorn");
  ASSERT_TRUE(box) << vorn->Output();
  EXPECT_FALSE(vorn->WaitForExit(0).has_value());
  ASSERT_TRUE(Type(*box, "Return"));
  EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 1) << vorn->Output();
  EXPECT_EQ(vorn->Output().find("main window painted"), std::string::npos);
}

// SIGTERM (a session's end, the run command's stop) runs the close path: the settings are saved
// and the program ends with code 0, also while a start-up dialog waits for the user.
TEST_F(VornProgramTest, EndsInOrderWithCodeZeroOnSigterm) {
  ChooseSkin("pink");
  {
    auto vorn = StartVorn();
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn->Output();
    // Read at the start; the close path writes it again.
    fs::remove(home_ / "Doc/lastWindowInfo.vrx");
    ASSERT_EQ(::kill(vorn->Pid(), SIGTERM), 0);
    EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
    EXPECT_NE(vorn->Output().find("Vorn: asked to end"), std::string::npos) << vorn->Output();
    EXPECT_EQ(LoadUISettings(home_ / "Doc/lastWindowInfo.vrx", {1280, 1024}, "").window.skinType, "pink")
        << "the close path saved the settings";
  }
  // Without its share root the start-up waits in the change-share dialog.
  fs::remove_all(home_ / "share");
  auto vorn = StartVorn();
  ASSERT_TRUE(WindowOf(*vorn, " 修改共享目录 ")) << vorn->Output();
  ASSERT_EQ(::kill(vorn->Pid(), SIGTERM), 0);
  EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
}

// SIGTERM ends the program in order whatever modal windows are open over one another: here the
// start-up's change-share dialog and, over it, the box that refuses the folder it proposes (in a
// home folder that is not there), reached by a click on its OK button.
TEST_F(VornProgramTest, EndsInOrderOnSigtermWithABoxOverADialog) {
  fs::remove_all(home_ / "share");
  home_env_ = "HOME=" + (user_ / "no-such-home");
  auto vorn = StartVorn();
  const std::optional<Window> dialog = WindowOf(*vorn, " 修改共享目录 ");
  ASSERT_TRUE(dialog) << vorn->Output();
  // A click on its OK button (64 x 24, its right edge 10 pixels left of the middle, its top 45
  // pixels above the bottom).
  ASSERT_TRUE(Click(*dialog, x_.Width(*dialog) / 2 - 10 - 32, x_.Height(*dialog) - 45 + 12));
  ASSERT_TRUE(vorn->WaitForOutput("Vorn: message box", kDeadlineMs)) << vorn->Output();
  ASSERT_EQ(::kill(vorn->Pid(), SIGTERM), 0);
  EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
}

// Without its share root, once the user cancelled the start-up's change-share dialog, the start-up
// asks whether to go on without sharing: No (Escape) ends the program; Yes (Enter, on the button
// that has the keyboard) goes on, and the program then takes the link a second start handed it
// while the question waited.
TEST_F(VornProgramTest, WithoutAShareRootTheUserEndsTheProgramOrGoesOnWithoutSharing) {
  fs::remove_all(home_ / "share");
  for (const bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "yes" : "no");
    auto vorn = StartVorn();
    const std::optional<Window> dialog = WindowOf(*vorn, " 修改共享目录 ");
    ASSERT_TRUE(dialog) << vorn->Output();
    // Its Cancel button: 64 x 24, its left edge 10 pixels right of the middle, its top 45 pixels
    // above the bottom.
    ASSERT_TRUE(Click(*dialog, x_.Width(*dialog) / 2 + 10 + 32, x_.Height(*dialog) - 45 + 12));
    const std::optional<Window> box = WindowOf(*vorn, "提示");
    ASSERT_TRUE(box) << vorn->Output();
    if (!goOn) {
      ASSERT_TRUE(Type(*box, "Escape"));
      EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
      EXPECT_EQ(vorn->Output().find("Vorn: asked to end"), std::string::npos) << vorn->Output();
      continue;
    }
    auto second = StartVorn("vorn://010002");
    EXPECT_EQ(second->WaitForExit(kDeadlineMs), 0) << second->Output();
    ASSERT_TRUE(Type(*box, "Return"));
    EXPECT_TRUE(vorn->WaitForOutput("Vorn: peer link vorn://010002", kDeadlineMs)) << vorn->Output();
    // Still running: it ends when asked to.
    ASSERT_EQ(::kill(vorn->Pid(), SIGTERM), 0);
    EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
    EXPECT_NE(vorn->Output().find("Vorn: asked to end"), std::string::npos) << vorn->Output();
  }
}

// Where the caption's close button of the main window (width pixels wide, in a skin of the
// build) stands in the window: the caption strip at the top right of the top view, which fills
// the window's top, laid out by the program's own rules.
PixelPoint CaptionCloseButton(int width, const std::string& skin) {
  const std::string folder = kBin + "/skin/" + skin + "/";
  const auto [barWidth, barHeight] = skintest::BmpSize(folder + "sysmenu/back.bmp");
  TopPanePictures pictures;
  pictures.rightWidth = skintest::BmpSize(folder + "frame/right.bmp").first;
  pictures.captionBar = {barWidth, barHeight};
  const PixelRect bar = LayOutTopPane(width, 108, pictures).captionButtons;
  CaptionButtonStates buttons;
  buttons.SetGeometry(barWidth, skintest::BmpSize(folder + "sysmenu/minOut.bmp").first, barHeight);
  const PixelRect close = buttons.ButtonRect(static_cast<int>(CaptionAction::kClose));
  return {bar.left + (close.left + close.right) / 2, bar.top + (close.top + close.bottom) / 2};
}

// A window manager without a tray: a hidden window could never come back, so the caption's close
// minimises the window, and a later start (with or without a link) brings the window back.
TEST_F(VornProgramTest, WithoutATrayTheCaptionsCloseMinimisesAndALaterStartBringsTheWindowBack) {
  const testsupport::StandInWindowManager windowManager;
  ASSERT_TRUE(windowManager.Ok());
  ChooseSkin("sea");
  auto first = StartVorn();
  ASSERT_TRUE(first->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << first->Output();
  const std::optional<Window> window = WindowOf(*first, "OrvikVorn");
  ASSERT_TRUE(window);
  const PixelPoint close = CaptionCloseButton(x_.Width(*window), "sea");
  ASSERT_TRUE(Click(*window, close.x, close.y));
  EXPECT_TRUE(first->WaitForOutput("Vorn: main window minimised", kDeadlineMs)) << first->Output();
  EXPECT_TRUE(x_.Viewable(*window)) << "the window is not withdrawn";

  for (const std::string link : {"", "vorn://010002"}) {
    SCOPED_TRACE(link.empty() ? "without a link" : "with a link");
    const size_t before = first->Output().size();
    auto second = StartVorn(link);
    EXPECT_EQ(second->WaitForExit(kDeadlineMs), 0) << second->Output();
    EXPECT_EQ(second->Output().find("main window painted"), std::string::npos) << second->Output();
    // It says what it asked of the first.
    EXPECT_NE(second->Output().find("Vorn: another Vorn runs for the program folder " + home_.path() + "/ (process " +
                                    std::to_string(first->Pid()) + "); " +
                                    (link.empty() ? "asked it to bring its window back\n" : "handed it the link\n")),
              std::string::npos)
        << second->Output();
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      first->ReadMore(100);
      return first->Output().find("Vorn: main window brought back", before) != std::string::npos;
    })) << first->Output();
    EXPECT_TRUE(x_.Viewable(*window));
  }
  x_.SendCloseRequest(*window);
  EXPECT_EQ(first->WaitForExit(kDeadlineMs), 0) << first->Output();
}

}  // namespace
