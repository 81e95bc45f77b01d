// The answers that make the program ask or tell the user, sent to the main window from another
// thread as the bridge's reader sends them: the reader goes on at once, and every box or dialog
// they bring opens after the answer's handler has returned, never inside its delivery (where it
// stopped the link to the service until the user closed it).

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "tests/ui_app/frame_fixture.h"
#include "ui/app/frame_tray.h"
#include "ui/core/server_broadcast.h"
#include "ui/files/core/unfinished_tasks.h"
#include "ui/link/message_payloads.h"
#include "ui/people/peer_info_dlg.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/views/left_view.h"
#include "ui/views/service_settings_dlg.h"

namespace apptest {
namespace {

using uixml::XmlMakeElement;

// Every modal window that opens: each is answered at once with Cancel (a box's text kept), but
// for the service settings dialog, which runs; each notes whether a delivered message was being
// handled.
class ModalRecorder : public wxModalDialogHook {
 public:
  explicit ModalRecorder(const UiThreadDelivery& delivery) : delivery_(delivery) { Register(); }
  ~ModalRecorder() override { Unregister(); }

  struct Seen {
    std::string text;  // a box's message, "" for another dialog
    bool inDelivery;
  };
  std::vector<Seen> seen;

  bool Saw(const std::string& part) const {
    for (const Seen& one : seen) {
      if (one.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string Described() const {
    std::string all;
    for (const Seen& one : seen) all += "\n" + one.text + (one.inDelivery ? " (inside a delivery)" : "");
    return all;
  }

 protected:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<CSkinMsgBoxDlg*>(dialog);
    seen.push_back({box ? box->Text() : std::string(), delivery_.Delivering()});
    return dynamic_cast<CServiceSettingsDlg*>(dialog) ? wxID_NONE : wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}

 private:
  const UiThreadDelivery& delivery_;
};

class DeliveredAnswersTest : public FrameFixture {
 protected:
  // Sends the message from a thread of its own, as the bridge's reader does; the thread is done
  // once the send returned.
  void SendFromReader(UiMessage message, uint32_t sid, std::string text) {
    const platform::HWND to = frame_->GetMessageHandle();
    const platform::UINT id = services_->Messages()[message];
    std::atomic<bool> done{false};
    std::thread reader([&] {
      platform::SendMessageA(to, id, SidParam(sid), PayloadParam(&text));
      done = true;
    });
    // A sender that waits for this thread is served meanwhile.
    EXPECT_TRUE(driver_.RunUntil([&] { return done.load(); }));
    reader.join();
  }
};

struct AnswerCase {
  const char* what;
  UiMessage message;
  // Readies the program; the answer's SID.
  std::function<uint32_t(CMainFrame&, const std::string& programDir)> prepare;
  std::string text;
  std::vector<std::string> boxes;  // a part of each box the answer brings
};

TEST_F(DeliveredAnswersTest, NoBoxOpensInsideTheDeliveryOfAnAnswer) {
  const auto none = [](CMainFrame&, const std::string&) { return 0u; };
  const std::vector<AnswerCase> cases = {
      {"the first log-in, with sensitive files shared and tasks left unfinished",
       UiMessage::GetSelfStatus,
       [](CMainFrame&, const std::string& programDir) {
         platform::WriteFileAtomic(UnfinishedTaskFilePath(programDir),
                                   "<TASK><LOCALPATH>/old</LOCALPATH>\r\n</TASK>\r\n");
         return 0u;
       },
       "<ONLINESTATE>128</ONLINESTATE><NICKNAME>alice</NICKNAME><UID>10001</UID><LEVEL>0</LEVEL>"
       "<BadFileNum>3</BadFileNum>",
       {GBK("敏感"), GBK("仍未下载完")}},
      {"the information a friend notice's pop-up asked for",
       UiMessage::RequestUserInfo,
       [](CMainFrame& frame, const std::string&) {
         frame.GetLeftView()->QueuePendingMessage("[10002]" + GBK(" 小红 把您加为好友!") + "\n2026-12-15 17:40", 1);
         frame.Tray().DoubleClick();
         for (wxWindow* window : wxTopLevelWindows) {
           if (auto* popup = dynamic_cast<CPeerInfoDlg*>(window)) return popup->RequestId();
         }
         ADD_FAILURE() << "no pop-up";
         return 0u;
       },
       "<InfoList><10002><Name>bob</Name></10002></InfoList>",
       {"bob(10002)"}},
      {"a broadcast of a newer version",
       UiMessage::OnServerBrocastMsg,
       none,
       XmlMakeElement("MSGTYPE", "CLOSE_VORN_6") + XmlMakeElement("MSGVALUE", "OrvikVorn 2099.4.1"),
       {ExpiredVersionText()}},
      {"a refused log-in", UiMessage::Login, none, "", {GBK("密码不正确")}},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMainFrame& frame = *MakeFrame();
    ModalRecorder modals(services_->Delivery());
    const uint32_t sid = c.prepare(frame, services_->State().programDir);
    if (c.message == UiMessage::Login) {
      LoginReply refused;
      refused.errorText = GBK("密码错误");
      std::thread reader([&] {
        platform::SendMessageA(frame.GetMessageHandle(), services_->Messages()[UiMessage::Login], 0,
                               PayloadParam(&refused));
      });
      reader.join();
    } else {
      SendFromReader(c.message, sid, c.text);
    }
    for (const std::string& box : c.boxes) {
      EXPECT_TRUE(driver_.RunUntil([&] { return modals.Saw(box); })) << "no box " << box << modals.Described();
    }
    for (const ModalRecorder::Seen& seen : modals.seen) EXPECT_FALSE(seen.inDelivery) << seen.text;
    frame.DoClose();
    ASSERT_TRUE(driver_.RunUntil([&] { return !frame_; }));
    TearDown();
  }
}

// Once the service settings dialog is on the screen, runs act on it from its modal loop.
class WhenSettingsShown : public wxEventFilter {
 public:
  explicit WhenSettingsShown(std::function<void(CServiceSettingsDlg*)> act) : act_(std::move(act)) {
    wxEvtHandler::AddFilter(this);
  }
  ~WhenSettingsShown() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    auto* window = event.GetEventType() == wxEVT_PAINT ? dynamic_cast<wxWindow*>(event.GetEventObject()) : nullptr;
    auto* dialog = window ? dynamic_cast<CServiceSettingsDlg*>(wxGetTopLevelParent(window)) : nullptr;
    if (!done_ && dialog) {
      done_ = true;
      dialog->CallAfter([this, dialog] { act_(dialog); });
    }
    return Event_Skip;
  }

 private:
  std::function<void(CServiceSettingsDlg*)> act_;
  bool done_ = false;
};

// The service settings dialog waits for the service's answers; the answer that ends its wait
// with a refusal tells it in a box once the answer's handler has returned, then the dialog ends.
TEST_F(DeliveredAnswersTest, TheSettingsDialogTellsARefusalAfterTheAnswer) {
  std::filesystem::create_symlink(VORN_FAKE_BRIDGE, install_ / "VornUI2VornSvr.so");
  CMainFrame& frame = *MakeFrame();
  ASSERT_TRUE(services_->Bridge().LoadBridgeLibrary());
  ModalRecorder modals(services_->Delivery());
  const platform::HWND to = frame.GetMessageHandle();
  const platform::UINT reply = services_->Messages()[UiMessage::SettingReply];
  bool ran = false;
  WhenSettingsShown act([&](CServiceSettingsDlg* dialog) {
    ran = true;
    dialog->Field(ServiceField::MaxConnection)->SetValue("20");
    dialog->OkButton()->Click();
    // The answers come from the reader, which never waits for this thread.
    std::thread reader([&] {
      for (const char* word :
           {"SETMAXCONNECTION", "LIMITSPEED", "SETFILELIMIT", "SETDOWNLOADMAXSIZE", "SETADMINPORT", "SETVORNPORT"}) {
        const bool refused = std::string(word) == "SETMAXCONNECTION";
        const std::string text = XmlMakeElement("Cmd", word) + (refused ? XmlMakeElement("Err", "no") : "<Success/>\n");
        platform::SendMessageA(to, reply, 0, PayloadParam(&text));
      }
    });
    reader.join();
  });
  EXPECT_TRUE(frame.Dialogs().OpenServiceSettings(nullptr));
  EXPECT_TRUE(ran);
  bool told = false;
  for (const ModalRecorder::Seen& seen : modals.seen) {
    EXPECT_FALSE(seen.inDelivery) << seen.text;
    told = told || !seen.text.empty();
  }
  EXPECT_TRUE(told) << "the refusal was not told" << modals.Described();
}

}  // namespace
}  // namespace apptest
