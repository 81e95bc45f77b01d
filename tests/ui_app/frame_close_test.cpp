// The caption's close button of the main window without a tray that could bring a hidden window
// back: where no window manager can minimise the window it asks what closing the program asks
// (here the question about unfinished downloads) and closes on OK; under a window manager the
// window stays (minimised).

#include <string>

#include <gtest/gtest.h>
#include <wx/eventfilter.h>

#include "common/gbk_text.h"
#include "tests/ui_app/frame_fixture.h"
#include "ui/core/caption_button_states.h"
#include "ui/core/download_request.h"
#include "ui/files/download_view.h"
#include "ui/skin/caption_buttons.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/views/vorn_view.h"

// Xlib's macros (None, Status ...) after the program's headers.
#include "tests/support/x11_windows.h"

namespace apptest {
namespace {

// Answers each message box that comes up with the next answer, from the box's own modal loop,
// and keeps its text.
class BoxAnswers : public wxEventFilter {
 public:
  BoxAnswers() { wxEvtHandler::AddFilter(this); }
  ~BoxAnswers() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* box = window ? dynamic_cast<CSkinMsgBoxDlg*>(wxGetTopLevelParent(window)) : nullptr;
    if (!box || !box->IsModal() || box == answering_) return Event_Skip;
    answering_ = box;
    texts.push_back(box->Text());
    box->CallAfter([this, box, ok = okNext] {
      answering_ = nullptr;
      box->EndModal(ok ? wxID_OK : wxID_CANCEL);
    });
    return Event_Skip;
  }

  std::vector<std::string> texts;
  bool okNext = false;

 private:
  CSkinMsgBoxDlg* answering_ = nullptr;
};

class FrameCloseTest : public FrameFixture {
 protected:
  // The frame on the display's own tray (there is none on the test's X server), with a download
  // that has not finished.
  CMainFrame& MakeFrameWithAnUnfinishedDownload() {
    desktopTray_ = true;
    CMainFrame& frame = *MakeFrame();
    auto* downloads = dynamic_cast<CDownloadView*>(frame.GetDownloadView());
    EXPECT_NE(downloads, nullptr);
    DownloadRequest request;
    request.sources = {"vorn://010002/a.bin"};
    request.localPath = home_ / "share/a.bin";
    if (downloads) downloads->AddTask(request);
    return frame;
  }

  // Clicks the caption's close button of the main window.
  void ClickCaptionClose(CMainFrame& frame) {
    CCaptionButtons* buttons = nullptr;
    for (wxWindow* child : frame.GetVornView()->GetChildren()) {
      if (auto* found = dynamic_cast<CCaptionButtons*>(child)) buttons = found;
    }
    ASSERT_NE(buttons, nullptr);
    const PixelRect close = buttons->States().ButtonRect(static_cast<int>(CaptionAction::kClose));
    ASSERT_TRUE(driver_.MoveTo(buttons, wxPoint((close.left + close.right) / 2, (close.top + close.bottom) / 2)));
    driver_.Input().MouseClick();
  }
};

TEST_F(FrameCloseTest, WithoutATrayOrAWindowManagerTheCaptionsCloseAsksWhatClosingTheProgramAsks) {
  CMainFrame& frame = MakeFrameWithAnUnfinishedDownload();
  const std::string question = GBK("您还有未下载完成的文件，是否真的要关闭Vorn？");
  BoxAnswers boxes;
  ClickCaptionClose(frame);
  ASSERT_TRUE(driver_.RunUntil([&] { return !boxes.texts.empty(); }));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{question});
  driver_.Settle();
  ASSERT_TRUE(frame_) << "called off";
  EXPECT_TRUE(frame.IsShownOnScreen());

  boxes.okNext = true;
  ClickCaptionClose(frame);
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; }));
  EXPECT_EQ(boxes.texts, std::vector<std::string>(2, question));
}

TEST_F(FrameCloseTest, UnderAWindowManagerWithoutATrayTheCaptionsCloseKeepsTheWindow) {
  const testsupport::StandInWindowManager windowManager;
  ASSERT_TRUE(windowManager.Ok());
  CMainFrame& frame = MakeFrameWithAnUnfinishedDownload();
  BoxAnswers boxes;
  ClickCaptionClose(frame);
  driver_.Settle();
  EXPECT_TRUE(boxes.texts.empty());
  ASSERT_TRUE(frame_);
  EXPECT_TRUE(frame.IsShown());
}

}  // namespace
}  // namespace apptest
