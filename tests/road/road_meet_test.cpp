// The road where alice and bob meet, each in his desktop program as the run command starts it, driven
// by real clicks and keys on the road's own screen: both log in side by side; alice finds bob among
// her neighbours on her my-network page and adds him as a friend, and bob takes her in return from
// the notice his program pops up; they chat both ways, each from his own window; alice searches
// "sample" in the top pane, opens the folder of a result at bob's, goes into his "music" folder and
// downloads a folder and a file, which arrive byte for byte; bob's page of uploads shows her; both
// close and nothing of the run is left running. Where a row, a line, a button or a menu item stands
// comes from the program's own debug lines (what the user sees) or its layout rules; what happened
// from its debug lines and the files on disk.

// The program's layout rules before Xlib's headers (in road_support.h), whose macros clash with them.
#include "ui/people/core/chat_layout.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/text_encoding.h"
#include "tests/road/road_support.h"
#include "tests/support/file_bytes.h"
#include "tests/ui_skin/test_bitmaps.h"

namespace road {
namespace {

namespace fs = std::filesystem;

class RoadMeetTest : public RoadTest {
 protected:
  // Clicks into the chat window's input pane (where the window's layout rules put it), types the
  // text and sends it with Ctrl+Enter; true once the program says it went.
  bool SendInChat(testsupport::DesktopProcess& program, Window chat, uint32_t peer, const std::string& text) {
    const size_t before = program.Output().size();
    const PixelRect input = LayOutChat({x_->Width(chat), x_->Height(chat)}, false, false, {}).input;
    if (!Click(chat, (input.left + input.right) / 2, (input.top + input.bottom) / 2)) return false;
    if (!Type(text) || !Keys(chat, "ctrl+Return")) return false;
    return WaitForOutputAfter(program, "Vorn: chat with " + std::to_string(peer) + ": sent", before);
  }

  // The chat window of the program with the peer, titled with his name or his id.
  std::optional<Window> ChatWindowOf(const testsupport::DesktopProcess& program, const std::string& name,
                                     uint32_t uid) {
    std::optional<Window> window;
    testsupport::WaitUntil(
        [&] {
          for (const std::string& title : {"与 " + name + " 聊天中", "与 " + std::to_string(uid) + " 聊天中"}) {
            const std::vector<Window> found = x_->WindowsOf(program.Pid(), title);
            if (!found.empty()) window = found.front();
          }
          return window.has_value();
        },
        kDeadlineMs);
    return window;
  }

  // The last lines both services said so far, for a failure's message.
  std::string ServiceOutputs() {
    const auto tail = [](testsupport::DesktopProcess& service) {
      service.ReadMore(100);
      const std::string& text = service.Output();
      return text.substr(text.size() > 60000 ? text.size() - 60000 : 0);
    };
    return "\nalice's service:\n" + tail(run_->AliceService()) + "\nbob's service:\n" + tail(run_->BobService());
  }

  // Every file of the program's download list, as its lines name them ("Vorn: download <file>
  // <progress> ..."), in UTF-8.
  static std::vector<std::string> DownloadsOf(const testsupport::DesktopProcess& program) {
    std::vector<std::string> files;
    const std::string& output = program.Output();
    const std::string start = "Vorn: download ";
    for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
      const size_t end = output.find('\n', at);
      if (end == std::string::npos) break;
      const std::string line = output.substr(at + start.size(), end - at - start.size());
      const size_t percent = line.find('%');
      if (line.rfind("of ", 0) == 0 || percent == std::string::npos) continue;
      // The lines are GBK; the file system's names UTF-8.
      std::string file;
      if (!platform::GbkToUtf8(line.substr(0, line.rfind(' ', percent)), file)) continue;
      if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    return files;
  }

  // Answers the message box of that caption (UTF-8) with Return, once it is up.
  bool AnswerBox(testsupport::DesktopProcess& program, const std::string& caption) {
    const std::optional<Window> box = WindowOf(program, caption);
    return box && Keys(*box, "Return");
  }
};

TEST_F(RoadMeetTest, AliceAndBobBecomeFriendsChatAndSheDownloadsFromHisFoldersWhileHeSeesHer) {
  std::string why;
  const std::optional<BothPrograms> both = StartBothSideBySide(why);
  ASSERT_TRUE(both) << why;
  testsupport::DesktopProcess& alice = both->alice;
  testsupport::DesktopProcess& bob = both->bob;
  const std::optional<Window> aliceWindow = both->aliceWindow;
  const std::optional<Window> bobWindow = both->bobWindow;
  EXPECT_TRUE(Picture("meet-01-both-online"));

  {
    SCOPED_TRACE("alice finds bob among her neighbours and adds him; bob takes her in return");
    const std::optional<ShownPlace> line = Shown(alice, "tree line", "bob(10002)", 0, testsupport::kWaitBoundMs);
    ASSERT_TRUE(line) << alice.Output();
    EXPECT_TRUE(Picture("meet-02-bob-among-her-neighbours"));
    size_t before = alice.Output().size();
    ASSERT_TRUE(ClickAt(*aliceWindow, *line, 3));
    ASSERT_TRUE(ChooseMenuItem(alice, GBK("加为好友"), before)) << alice.Output();
    // Her service's answer comes up in a box.
    ASSERT_TRUE(WaitForOutputAfter(alice, GBK("Vorn: message box 添加结果: 添加好友 10002 成功！"), before))
        << alice.Output();
    EXPECT_TRUE(Picture("meet-03-alice-added-bob"));
    ASSERT_TRUE(AnswerBox(alice, "添加结果"));
    // Bob's program pops the notice up at once (the display has no tray to blink).
    const std::optional<Window> notice = WindowOf(bob, "系统消息");
    ASSERT_TRUE(notice) << bob.Output();
    EXPECT_TRUE(Picture("meet-04-bobs-notice"));
    // Its add-friend button, left of OK at the bottom right.
    const std::string buttons = std::string(VORN_PROGRAM_DIR) + "/skin/sea/buttons/";
    const auto [okWidth, okHeight] = skintest::BmpSize(buttons + "OKBtnOut.bmp");
    const auto [addWidth, addHeight] = skintest::BmpSize(buttons + "longAddFrdBtnOut.bmp");
    const int addLeft = x_->Width(*notice) - 20 - okWidth - 10 - addWidth;
    ASSERT_TRUE(Click(*notice, addLeft + addWidth / 2, x_->Height(*notice) - 50 + addHeight / 2));
    // His service's answer comes up in a box too.
    ASSERT_TRUE(bob.WaitForOutput(GBK("Vorn: message box 添加结果: 添加好友 10001 成功！"), kDeadlineMs))
        << bob.Output();
    ASSERT_TRUE(AnswerBox(bob, "添加结果"));
    const std::string bobsFriends = run_->BobHome() + "/Doc/Friends.txt";
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return testsupport::ReadBytes(bobsFriends).find("10001") != std::string::npos; }, kDeadlineMs))
        << testsupport::ReadBytes(bobsFriends) << bob.Output();
    EXPECT_NE(testsupport::ReadBytes(run_->AliceHome() + "/Doc/Friends.txt").find("10002"), std::string::npos);
    // Alice's program pops his notice up in turn; she closes it with its OK (Return).
    const std::optional<Window> hers = WindowOf(alice, "系统消息");
    ASSERT_TRUE(hers) << alice.Output();
    EXPECT_TRUE(Picture("meet-05-friends"));
    ASSERT_TRUE(Keys(*hers, "Return"));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return x_->WindowsOf(alice.Pid(), "系统消息").empty(); }, kDeadlineMs));
  }

  {
    SCOPED_TRACE("they chat both ways");
    const std::optional<ShownPlace> line = Shown(alice, "tree line", "bob(10002)");
    ASSERT_TRUE(line);
    const size_t before = alice.Output().size();
    ASSERT_TRUE(ClickAt(*aliceWindow, *line, 3));
    ASSERT_TRUE(ChooseMenuItem(alice, GBK("聊天"), before)) << alice.Output();
    const std::optional<Window> hers = ChatWindowOf(alice, "bob", 10002);
    ASSERT_TRUE(hers) << alice.Output();
    Move(*hers, 300, 300);
    ASSERT_TRUE(SendInChat(alice, *hers, 10002, "hello bob")) << alice.Output();
    // Bob's program opens her chat at once.
    ASSERT_TRUE(bob.WaitForOutput("Vorn: chat with 10001: 1 waiting messages shown", kDeadlineMs)) << bob.Output();
    const std::optional<Window> his = ChatWindowOf(bob, "alice", 10001);
    ASSERT_TRUE(his) << bob.Output();
    Move(*his, kScreenWidth / 2 + 100, 300);
    EXPECT_TRUE(Picture("meet-06-bob-has-her-chat"));
    const size_t shown = alice.Output().size();
    ASSERT_TRUE(SendInChat(bob, *his, 10001, "hello alice")) << bob.Output();
    EXPECT_TRUE(WaitForOutputAfter(alice, "Vorn: chat with 10002: a message shown", shown)) << alice.Output();
    EXPECT_TRUE(Picture("meet-07-she-has-his-answer"));
    x_->SendCloseRequest(*his);
    x_->SendCloseRequest(*hers);
    // The keys typed next go where the pointer is only once the chat that held them is gone.
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return !x_->Viewable(*hers) && !x_->Viewable(*his); }, testsupport::kWaitBoundMs));
  }

  std::vector<std::string> downloads;  // the files alice's program downloads, as it names them
  {
    SCOPED_TRACE("alice searches \"sample\" in the top pane and opens the folder of a result at bob's");
    const TopPaneLayout top = TopPaneOf(x_->Width(*aliceWindow));
    const PixelPoint keyword = MiddleOf(top.keywordBox);
    ASSERT_TRUE(Click(*aliceWindow, keyword.x, keyword.y));
    ASSERT_TRUE(Keys(*aliceWindow, "ctrl+a") && Type("sample"));
    // The advanced search keeps its results in the program (the plain one opens the web search).
    const PixelPoint advanced = MiddleOf(top.advancedButton);
    ASSERT_TRUE(Click(*aliceWindow, advanced.x, advanced.y));
    const std::optional<Window> dialog = WindowOf(alice, " OrvikVorn高级搜索 ");
    ASSERT_TRUE(dialog) << alice.Output();
    EXPECT_TRUE(Picture("meet-08-advanced-search"));
    // Enter starts the search (its default button).
    size_t before = alice.Output().size();
    ASSERT_TRUE(Keys(*dialog, "Return"));
    const std::optional<ShownPlace> result = ShownRow(alice, "sample-1MB.bin", before, testsupport::kWaitBoundMs);
    ASSERT_TRUE(result) << alice.Output();
    EXPECT_TRUE(Picture("meet-09-search-results"));
    before = alice.Output().size();
    ASSERT_TRUE(ClickAt(*aliceWindow, *result, 3));
    ASSERT_TRUE(ChooseMenuItem(alice, GBK("进入远程文件夹"), before)) << alice.Output();
    // The dialog of the result's source folders: all chosen (Ctrl+A, as it says), then Enter (its
    // browse button).
    const std::optional<Window> chooser = WindowOf(alice, " 请选择你想浏览的站点及其目录 ");
    ASSERT_TRUE(chooser) << alice.Output();
    ASSERT_TRUE(Keys(*chooser, "ctrl+a"));
    EXPECT_TRUE(Picture("meet-10-source-folders"));
    ASSERT_TRUE(Keys(*chooser, "Return"));
    ASSERT_TRUE(ShownRow(alice, "music", before)) << alice.Output();
    EXPECT_TRUE(Picture("meet-11-bobs-folder"));
  }
  {
    SCOPED_TRACE("alice downloads bob's music folder, and a file in it; bob's page of uploads shows her");
    size_t before = alice.Output().size();
    const std::optional<ShownPlace> music = ShownRow(alice, "music");
    ASSERT_TRUE(music);
    ASSERT_TRUE(ClickAt(*aliceWindow, *music, 3));
    ASSERT_TRUE(ChooseMenuItem(alice, GBK("立即下载"), before)) << alice.Output();
    std::optional<Window> properties = WindowOf(alice, " 下载属性 ");
    ASSERT_TRUE(properties) << alice.Output();
    EXPECT_TRUE(Picture("meet-12-folder-download-properties"));
    ASSERT_TRUE(Keys(*properties, "Return"));
    ASSERT_TRUE(WaitForOutputAfter(alice, "Vorn: folder vorn://10002/music asked for", before)) << alice.Output();

    // Bob opens his page of uploads with the bar's button while she downloads: once her list shows
    // the transfer under way, and again while his page does not show her yet.
    ASSERT_TRUE(WaitForOutputAfter(alice, GBK("1下载/"), before, testsupport::kWaitBoundMs))
        << alice.Output() << ServiceOutputs();
    const std::optional<ShownPlace> uploads = Shown(bob, "bar button", GBK("上传"));
    ASSERT_TRUE(uploads) << bob.Output();
    std::optional<ShownPlace> her;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
          const size_t asked = bob.Output().size();
          if (!ClickAt(*bobWindow, *uploads)) return false;
          her = ShownRow(bob, "10001", asked, 1000);
          return her.has_value();
        },
        testsupport::kWaitBoundMs))
        << bob.Output() << alice.Output() << ServiceOutputs();
    EXPECT_TRUE(Picture("meet-13-bobs-uploads-show-her"));

    // Into "music" with a double click; a double click on the song opens its download.
    before = alice.Output().size();
    ASSERT_TRUE(ClickAt(*aliceWindow, *music, 1, 2));
    // The folder's row of the song (its name, then its type), not the download list's.
    const std::optional<ShownPlace> song = ShownRow(alice, "sample-song.mp3|mp3", before);
    ASSERT_TRUE(song) << alice.Output();
    EXPECT_TRUE(Picture("meet-14-bobs-music"));
    before = alice.Output().size();
    ASSERT_TRUE(ClickAt(*aliceWindow, *song, 1, 2));
    properties = WindowOf(alice, " 下载属性 ");
    ASSERT_TRUE(properties) << alice.Output();
    ASSERT_TRUE(Keys(*properties, "Return"));
    // Her download list has the song besides the folder's.
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      alice.ReadMore(100);
      downloads = DownloadsOf(alice);
      return downloads.size() == 2;
    })) << alice.Output()
        << ServiceOutputs();
    EXPECT_TRUE(Picture("meet-15-downloads-started"));
  }
  EXPECT_EQ(downloads.size(), 2u) << alice.Output();
  // Each file arrives byte for byte as bob has it (the song twice: alone and in the folder).
  ASSERT_FALSE(downloads.empty());
  const std::string song = testsupport::ReadBytes(run_->BobShare() + "/music/sample-song.mp3");
  for (const std::string& file : downloads) {
    EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ReadBytes(file) == song; }, testsupport::kWaitBoundMs))
        << file << "\n"
        << alice.Output();
  }
  EXPECT_TRUE(Picture("meet-16-downloads-done"));

  CloseBothLeavingNothing(*both);
}

}  // namespace
}  // namespace road
