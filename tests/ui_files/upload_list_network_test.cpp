// The service status page's upload list on the local network as the run command lays it out
// (scripts/local_network.sh on ports the system picks, alice's and bob's real VornSvr): alice's
// main window is made in this process by the program's own owner of its windows and linked to her
// service; bob's service, asked as his program asks it, downloads from her share, and two more
// peers (stand-ins that only send a queue request) wait in her upload queue once her service
// serves one peer at a time. Alice opens the page with the bar's "上传" button and chooses each of
// the list's fourteen menu commands by real input (a right click on a row, a click on the item),
// in an order that leaves a row to act on, and what each does is looked for where it lands: her
// service (a slower upload, the waiting peers moved and dropped, peers cut and denied, the
// setting), bob's service (a message), her friend file and her windows (a chat window, bob's
// folder page, the served-files log).

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "tests/service/command_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/run_layout.h"
#include "tests/ui_people/local_program.h"
#include "ui/app/main_frame.h"
#include "ui/core/file_helpers.h"
#include "ui/views/core/menu_bar_model.h"
#include "ui/views/core/service_settings_form.h"
#include "ui/core/size_time_text.h"
#include "ui/views/core/upload_rows.h"
#include "ui/files/dir_list_ctrl.h"
#include "ui/people/chat_dlg.h"
#include "ui/people/mass_message_dlg.h"
#include "ui/skin/skin_menu_window.h"
#include "ui/skin/wx_text.h"
#include "ui/views/browse_page.h"
#include "ui/views/deny_peer_dlg.h"
#include "ui/views/left_view.h"
#include "ui/views/limit_speed_dlg.h"
#include "ui/views/menu_bar_dlg.h"
#include "ui/views/right_view.h"
#include "ui/views/service_settings_dlg.h"
#include "ui/views/service_status_page.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"

namespace {

namespace fs = std::filesystem;
using peopletest::Bridge;
using peopletest::ConnectAsProgram;
using peopletest::LocalProgram;
using peopletest::ProgramHome;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

constexpr int kDeadlineMs = peopletest::kLocalNetworkDeadlineMs;
constexpr char kFilm[] = "film-sample.bin";

std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A speed cell ("8.00K/S", "1.02M/S", "512.00B/S") in kilobytes a second.
double SpeedKb(const std::string& cell) {
  const double value = std::atof(cell.c_str());
  if (cell.find("M/S") != std::string::npos) return value * 1024;
  if (cell.find("B/S") != std::string::npos && cell.find("K/S") == std::string::npos) return value / 1024;
  return value;
}

constexpr uint32_t kBob = 10002;
// Two peers that only ask alice's service for a place in its upload queue.
constexpr uint32_t kCarol = 10003;
constexpr uint32_t kDave = 10004;

// One command of the list's menu as the table chooses it: on the row of that kind ("下载" or
// "排队") and peer; ready is set up before the choice (a dialog's answer), done holds once it has
// acted (waited for), after runs once it did.
struct Step {
  const char* name;
  int command;
  std::string rowKind;
  uint32_t uid;
  std::function<void()> ready;
  std::function<bool()> done;
  std::function<void()> after;
};

// Peers that ask alice's service for a place in its upload queue and nothing else: a ReqQueue in
// the text form a peer sends, to her peer port on loopback, from a socket of their own (her
// queue's answers come back to it and are not read).
class QueueAskers {
 public:
  explicit QueueAskers(uint16_t alicePort) : port_(alicePort) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in own = testsupport::LoopbackAddress(0);
    if (fd_ >= 0) ::bind(fd_, reinterpret_cast<const sockaddr*>(&own), sizeof own);
  }
  ~QueueAskers() {
    if (fd_ >= 0) ::close(fd_);
  }
  QueueAskers(const QueueAskers&) = delete;
  QueueAskers& operator=(const QueueAskers&) = delete;

  bool Ask(uint32_t uid) {
    const std::string from = std::to_string(uid);
    const std::string text = "<UID>" + from + "</UID>\n<ReqNo>" + std::to_string(++number_) +
                             "</ReqNo>\n<Cmd>Msg</Cmd>\n<FromUID>" + from +
                             "</FromUID>\n<ToUID>10001</ToUID>\n<Msg><Cnt><Fun>ReqQueue</Fun>\n<Lev>0</Lev>\n</Cnt>\n"
                             "<MsgTp>ToSvr</MsgTp>\n</Msg>\n";
    const sockaddr_in to = testsupport::LoopbackAddress(port_);
    return fd_ >= 0 && ::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
                           static_cast<ssize_t>(text.size());
  }

 private:
  uint16_t port_;
  int fd_ = -1;
  uint32_t number_ = 0;
};

class UploadListNetworkTest : public peopletest::LocalNetworkTest {
 protected:
  // A file of alice's large enough to keep bob's download going while the table runs.
  void PrepareLayout(testsupport::RunLayout& run) override {
    testsupport::WriteBytes(run.AliceShare() + "/" + kFilm, RandomBytes(8 << 20, 21));
  }

  // Bob's service starts a download from alice's share, as his program asks it.
  bool BobDownloads(commandtest::LinkClient& bob, const std::string& file) const {
    return bob.SendCommand("<Cmd>DOWNLOADFILE</Cmd>\n<URLS><URL>vorn://10001/" + file + "</URL>\n</URLS>\n<LOCALPATH>" +
                           (bobs_ / file) + "</LOCALPATH>\n<SEEDNAME></SEEDNAME>\n<MD5></MD5>\n");
  }

  // Alice's status page, shown by the bar's "上传" button.
  CServiceStatusPage* ShowStatusPage(CMainFrame& frame) {
    CVornTab* tabs = frame.GetRightView()->GetTabs();
    const auto shown = [&] {
      CBrowsePage* page = tabs->GetActivePage();
      return page && page->IsListPage() && page->IsShownOnScreen();
    };
    ClickOn(Driver(), frame.GetVornView()->GetMenuBar()->GetButton(kBarUpload));
    if (!Driver().RunUntil(shown, kDeadlineMs)) return nullptr;
    return dynamic_cast<CServiceStatusPage*>(tabs->GetActivePage()->GetUploadList());
  }

  // The peer's row of that kind on the page; -1 while there is none.
  static int RowOf(const CServiceStatusPage* page, const std::string& kind, uint32_t uid) {
    const ListModel& rows = page->GetList()->Model();
    for (int row = 0; row < rows.RowCount(); ++row) {
      if (rows.Text(row, 0) == kind && rows.Text(row, 1) == std::to_string(uid)) return row;
    }
    return -1;
  }
  // The place a waiting peer's row shows ("排队中(2)..."); 0 while he has no row.
  static int QueuePlace(CServiceStatusPage* page, uint32_t uid) {
    const int row = RowOf(page, GBK("排队"), uid);
    if (row < 0) return 0;
    const std::string cell(page->GetList()->Model().Text(row, 4));
    const size_t open = cell.find('(');
    return open == std::string::npos ? 0 : std::atoi(cell.c_str() + open + 1);
  }

  // Every row's cells, for a failure's message.
  static std::string RowsText(CServiceStatusPage* page) {
    const ListModel& rows = page->GetList()->Model();
    std::string text = "\nrows:";
    for (int row = 0; row < rows.RowCount(); ++row) {
      text += "\n";
      for (int column = 0; column < 8; ++column) text += std::string(rows.Text(row, column)) + "|";
    }
    return text;
  }

  // The pointer on the row, a right click, then a click on the command in the menu that opens.
  ::testing::AssertionResult Choose(CServiceStatusPage* page, int row, int command) {
    CUploadListCtrl* list = page->GetList();
    const PixelRect r = list->CurrentLayout().ItemRect(row);
    if (!Driver().MoveTo(list, wxPoint(r.left + 30, (r.top + r.bottom) / 2)))
      return ::testing::AssertionFailure() << "the pointer did not reach row " << row;
    Driver().Input().MouseClick(wxMOUSE_BTN_RIGHT);
    SkinMenuWindow* menu = nullptr;
    const bool opened = Driver().RunUntil([&] {
      for (wxWindow* child : list->GetChildren()) {
        auto* level = dynamic_cast<SkinMenuWindow*>(child);
        if (level && level->IsShownOnScreen()) menu = level;
      }
      return menu != nullptr;
    });
    if (!opened) return ::testing::AssertionFailure() << "no menu opened";
    const PopupMenuModel model = UploadRows::ContextMenu(true, true);
    int index = -1;
    for (size_t i = 0; i < model.Items().size(); ++i) {
      if (model.Items()[i].id == command) index = static_cast<int>(i);
    }
    const wxRect item = menu->ItemScreenRect(index);
    Driver().Input().MouseMove(wxPoint(item.x + item.width / 2, item.y + item.height / 2));
    if (!Driver().RunUntil([&] { return menu->Highlight() == index; }))
      return ::testing::AssertionFailure() << "item " << index << " not highlighted";
    Driver().Input().MouseClick();
    return ::testing::AssertionSuccess();
  }

  // The chat windows shown.
  static int ChatWindows() {
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows) {
      if (dynamic_cast<CChatDlg*>(window) && window->IsShown()) ++count;
    }
    return count;
  }

  // What alice's service said so far (its lines are read as they are waited for).
  std::string AliceSaid() {
    Run().AliceService().WaitForOutput("\x01", 50);
    return Run().AliceService().Output();
  }
  static std::string Denied(uint32_t uid, int seconds) {
    return "user " + std::to_string(uid) + " may not download for " + std::to_string(seconds) + " seconds";
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
  }

  // Alice's program linked and logged in, bob's service downloading her film, her status page
  // showing him.
  void StartUp() {
    testsupport::RunLayout& run = Run();
    home_ = std::make_unique<ProgramHome>(Bridge::Built, run.AliceHome());
    alice_ = std::make_unique<LocalProgram>(*home_, Driver());
    ASSERT_TRUE(alice_->LinkAndLogIn(10001)) << run.AliceService().Output();
    ASSERT_TRUE(ConnectAsProgram(bob_, run.BobHome())) << run.BobService().Output();
    ASSERT_TRUE(BobDownloads(bob_, kFilm));
    page_ = ShowStatusPage(alice_->Frame());
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(Driver().RunUntil([&] { return RowOf(page_, kServed, kBob) >= 0; }, kDeadlineMs)) << ServiceOutputs();
    const std::string config = testsupport::ReadBytes(run.AliceHome() + "/config.xml");
    waiting_ =
        std::make_unique<QueueAskers>(static_cast<uint16_t>(StringToUInt(svcxml::XmlGetValue(config, "VornPort"))));
  }
  // The program goes before the network and the driver it runs on.
  void TearDown() override {
    alice_.reset();
    peopletest::LocalNetworkTest::TearDown();
  }

  // Each step on the status page, shown again by the bar's button first (a step before may have
  // opened another page): the row waited for, the menu's command chosen on it, its outcome waited for.
  void RunSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      dialog_.reset();
      page_ = ShowStatusPage(alice_->Frame());
      ASSERT_NE(page_, nullptr);
      ASSERT_TRUE(Driver().RunUntil([&] { return RowOf(page_, step.rowKind, step.uid) >= 0; }, kDeadlineMs))
          << ServiceOutputs() << RowsText(page_);
      if (step.ready) step.ready();
      ASSERT_TRUE(Choose(page_, RowOf(page_, step.rowKind, step.uid), step.command));
      ASSERT_TRUE(Driver().RunUntil(step.done, kDeadlineMs)) << ServiceOutputs() << RowsText(page_);
      if (step.after) step.after();
    }
  }

  // A cell of bob's served row ("" while he has none).
  std::string ServedCell(int column) const {
    const int row = RowOf(page_, kServed, kBob);
    return row < 0 ? std::string() : std::string(page_->GetList()->Model().Text(row, column));
  }
  // Answers the dialog of type Dialog once it shows.
  template <class Dialog>
  void Answer(std::function<void(Dialog*)> act) {
    dialog_ = std::make_unique<WhenShown<Dialog>>(std::move(act));
  }

  std::vector<Step> PeerSteps();
  std::vector<Step> QueueSteps();

  const std::string kServed = GBK("下载");
  const std::string kQueued = GBK("排队");
  testsupport::TempDir bobs_;
  std::unique_ptr<ProgramHome> home_;
  std::unique_ptr<LocalProgram> alice_;
  commandtest::LinkClient bob_;
  std::unique_ptr<QueueAskers> waiting_;
  CServiceStatusPage* page_ = nullptr;
  std::unique_ptr<wxEventFilter> dialog_;  // the answer of the dialog a step opens
  uint32_t limitedAt_ = 0;
  int chatsBefore_ = 0;
  std::string textPage_;
};

// The commands on bob's served row that leave it there.
std::vector<Step> UploadListNetworkTest::PeerSteps() {
  const std::string home = Run().AliceHome();
  CMainFrame* frame = &alice_->Frame();
  CVornTab* tabs = frame->GetRightView()->GetTabs();
  static const std::string kMessage = "hello from the upload list";
  const auto told = [this](const std::string& what) {
    return bob_.ReceiveMatching([&](const std::string& text) { return text.find(what) != std::string::npos; }, 50)
        .has_value();
  };
  return {
      {"limit speed: bob's upload goes on at about the 8 KB/s typed", UploadRows::kLimitSpeed, kServed, kBob,
       [this] {
         Answer<CLimitSpeedDlg>([this](CLimitSpeedDlg* shown) {
           limitedAt_ = ParseFileSize(ServedCell(7));
           shown->LimitField()->SetValue("8");
           ClickOn(Driver(), shown->OkButton());
         });
       },
       // Its next ten-second window is measured under the limit (the limiter lets a 60 000-byte
       // block through whole, so the rate can stand above 8 KB/s), and bytes went on.
       [this] {
         const double speed = SpeedKb(ServedCell(6));
         return speed > 0 && speed <= 16 && ParseFileSize(ServedCell(7)) > limitedAt_;
       },
       nullptr},
      {"refresh: both lists come again", UploadRows::kRefreshStatus, kServed, kBob, nullptr,
       [this] { return RowOf(page_, kServed, kBob) >= 0; }, nullptr},
      {"message to all: bob's service gets the text", UploadRows::kMessageAll, kServed, kBob,
       [this] {
         Answer<CMassMessageDlg>([this](CMassMessageDlg* shown) {
           shown->TextField()->SetValue(ToWx(kMessage));
           ClickOn(Driver(), shown->SendButton());
           shown->CallAfter([this, shown] { ClickOn(Driver(), shown->CancelButton()); });
         });
       },
       [told] { return told(kMessage); }, nullptr},
      {"send message: a chat window with bob, kept by the friends page", UploadRows::kSendMessage, kServed, kBob,
       nullptr, [frame] { return frame->GetLeftView()->FindChatWindow(UserId{kBob}) != nullptr; }, nullptr},
      {"send message again: the window open comes forward, no second one", UploadRows::kSendMessage, kServed, kBob,
       [this] { chatsBefore_ = ChatWindows(); },
       [this, frame] {
         return chatsBefore_ == 1 && ChatWindows() == 1 &&
                frame->GetLeftView()->FindChatWindow(UserId{kBob})->IsShown();
       },
       [frame] { frame->GetLeftView()->FindChatWindow(UserId{kBob})->Close(); }},
      {"add friend: bob in the friend file's new group, and told", UploadRows::kAddFriend, kServed, kBob,
       [home] { ASSERT_EQ(testsupport::ReadBytes(home + "/Doc/Friends.txt").find("10002"), std::string::npos); },
       [home, told] {
         const std::string friends = testsupport::ReadBytes(home + "/Doc/Friends.txt");
         return friends.find(GBK("新添好友")) != std::string::npos && friends.find("10002") != std::string::npos &&
                told("AddFriend");
       },
       nullptr},
      {"browse site: bob's folder page", UploadRows::kBrowseSite, kServed, kBob, nullptr,
       [tabs] {
         CBrowsePage* shown = tabs->GetActivePage();
         auto* folder = shown && shown->IsDirListPage() ? dynamic_cast<CDirListPane*>(shown->GetDirList()) : nullptr;
         return folder && folder->Browser().CurrentLink() == "vorn://10002/";
       },
       nullptr},
      {"served log: report.txt as a text page", UploadRows::kServedLog, kServed, kBob, nullptr,
       [this, tabs] {
         CBrowsePage* shown = tabs->GetActivePage();
         if (!shown || !shown->GetEdit() || tabs->GetPageTitle(tabs->FindPageIndex(shown)) != GBK("被下载日志"))
           return false;
         return FromWx(shown->GetEdit()->GetValue(), textPage_);
       },
       [this, home] {
         EXPECT_NE(textPage_.find("[010002]"), std::string::npos) << textPage_;
         // Each line of the log once, with no line-end bytes of the file left over.
         EXPECT_EQ(textPage_.find('\r'), std::string::npos) << textPage_;
         EXPECT_EQ(textPage_, EditTextLines(ReadTextFile(home + "/report.txt")));
       }},
  };
}

// The commands that reach the queue and cut peers: two more peers wait once alice's service
// serves one peer at a time, the setting the step sets.
std::vector<Step> UploadListNetworkTest::QueueSteps() {
  const std::string home = Run().AliceHome();
  return {
      {"service settings: one upload at a time, so that new requests wait", UploadRows::kServiceSettings, kServed, kBob,
       [this] {
         Answer<CServiceSettingsDlg>([this](CServiceSettingsDlg* shown) {
           shown->Field(ServiceField::MaxConnection)->SetValue("1");
           ClickOn(Driver(), shown->OkButton());
         });
       },
       [home] { return svcxml::XmlGetValue(testsupport::ReadBytes(home + "/config.xml"), "MaxConnection") == "1"; },
       // Two peers ask for a place while bob's upload takes the one there is: they wait, in turn.
       [this] {
         ASSERT_TRUE(waiting_->Ask(kCarol));
         ASSERT_TRUE(Driver().RunUntil([&] { return QueuePlace(page_, kCarol) == 1; }, kDeadlineMs)) << RowsText(page_);
         ASSERT_TRUE(waiting_->Ask(kDave));
       }},
      {"queue down: the first waiting peer goes behind the other", UploadRows::kQueueDown, kQueued, kCarol, nullptr,
       [this] { return QueuePlace(page_, kDave) == 1 && QueuePlace(page_, kCarol) == 2; }, nullptr},
      {"queue up: he comes to the front again", UploadRows::kQueueUp, kQueued, kCarol, nullptr,
       [this] { return QueuePlace(page_, kCarol) == 1 && QueuePlace(page_, kDave) == 2; }, nullptr},
      {"queue kick: the other leaves the queue", UploadRows::kQueueKick, kQueued, kDave, nullptr,
       [this] { return RowOf(page_, kQueued, kDave) < 0 && QueuePlace(page_, kCarol) == 1; }, nullptr},
      {"kill: the waiting peer may not download for 60 seconds", UploadRows::kKillConnection, kQueued, kCarol, nullptr,
       [this] { return AliceSaid().find(Denied(kCarol, 60)) != std::string::npos; }, nullptr},
      {"deny: he may not download for the 600 seconds typed", UploadRows::kDenyUser, kQueued, kCarol,
       [this] {
         Answer<CDenyPeerDlg>([this](CDenyPeerDlg* shown) {
           shown->SecondsField()->SetValue("600");
           ClickOn(Driver(), shown->OkButton());
         });
       },
       [this] { return AliceSaid().find(Denied(kCarol, 600)) != std::string::npos; }, nullptr},
      {"kill all: every peer listed is cut, bob's upload too", UploadRows::kKillAll, kServed, kBob, nullptr,
       [this] {
         const std::string said = AliceSaid();
         return said.find(Denied(kBob, 60)) != std::string::npos && Count(said, Denied(kCarol, 60)) == 2 &&
                RowOf(page_, kServed, kBob) < 0;
       },
       nullptr},
  };
}

TEST_F(UploadListNetworkTest, EachMenuCommandOfTheListReachesWhatItActsOn) {
  StartUp();
  if (HasFatalFailure()) return;
  RunSteps(PeerSteps());
  if (HasFatalFailure()) return;
  RunSteps(QueueSteps());
}

}  // namespace
