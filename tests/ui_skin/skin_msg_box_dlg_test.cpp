// The message box run modally, answered with real input: Escape, its buttons, and the box's
// own layout per button set.

#include "ui/skin/skin_msg_box_dlg.h"

#include <functional>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/eventfilter.h>

#include "common/gbk_text.h"
#include "tests/ui_skin/ui_driver.h"
#include "ui/core/message_box_layout.h"
#include "ui/skin/color_button.h"
#include "ui/skin/link_static.h"

namespace {

using skintest::BuiltSkin;
using skintest::UiDriver;

// Once the first message box has been painted, runs `answer` on it (from the box's own modal loop).
class AnswerWhenShown : public wxEventFilter {
 public:
  explicit AnswerWhenShown(std::function<void(CSkinMsgBoxDlg*)> answer) : answer_(std::move(answer)) {
    wxEvtHandler::AddFilter(this);
  }
  ~AnswerWhenShown() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (!answered_ && event.GetEventType() == wxEVT_PAINT) {
      if (auto* box = dynamic_cast<CSkinMsgBoxDlg*>(event.GetEventObject())) {
        answered_ = true;
        box->CallAfter([this, box] { answer_(box); });
      }
    }
    return Event_Skip;
  }

 private:
  std::function<void(CSkinMsgBoxDlg*)> answer_;
  bool answered_ = false;
};

class SkinMsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }

  // Clicks the middle of a button of the box.
  void ClickOn(wxWindow* button) {
    ASSERT_TRUE(driver_.MoveTo(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
    driver_.Input().MouseClick();
  }

  BuiltSkin built_;
  RemoteUISettings settings_;
  UiDriver driver_;
};

TEST_F(SkinMsgBoxTest, EscapeAnswersNoButtonsAnswerTheirSet) {
  struct Case {
    int set;
    const char* answer;  // "escape", "ok" or "cancel"
    int result;
  };
  const Case cases[] = {{0, "escape", 0}, {0, "ok", 1},     {1, "cancel", 0}, {1, "ok", 1},
                        {2, "ok", 1},     {2, "cancel", 0}, {2, "escape", 0}, {5, "ok", 1}};
  for (const Case& c : cases) {
    bool cancelShown = false;
    AnswerWhenShown answer([&](CSkinMsgBoxDlg* box) {
      cancelShown = box->CancelButton()->IsShown();
      const std::string how = c.answer;
      if (how == "escape") {
        ASSERT_TRUE(driver_.Activate(box));
        driver_.Input().Char(WXK_ESCAPE);
      } else {
        ClickOn(how == "ok" ? static_cast<wxWindow*>(box->OkButton()) : box->CancelButton());
      }
    });
    EXPECT_EQ(ShowSkinMessageBox(built_.skin, settings_, GBK("提示"), GBK("确定吗？"), c.set), c.result)
        << c.set << " " << c.answer;
    EXPECT_EQ(cancelShown, c.set == 1 || c.set == 2) << c.set;
  }
}

TEST_F(SkinMsgBoxTest, TheBoxStandsLeftOfTheCentreWithItsButtonsAndWelcomeLink) {
  auto* box = new CSkinMsgBoxDlg(nullptr, built_.skin, settings_);
  skintest::WindowCloser closer{box, driver_};
  box->SetCaption(GBK("退出"));
  box->SetText(GBK("关闭界面时也停止服务吗？"));
  box->SetType(2);
  box->Show();
  ASSERT_TRUE(driver_.RunUntil([box] { return box->IsShownOnScreen(); }));
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const PixelPoint at = MessageBoxPosition(screen.width, screen.height);
  EXPECT_EQ(box->GetScreenRect(), wxRect(at.x, at.y, kMessageBoxWidth, kMessageBoxHeight));
  // Yes at the left of No, both 25 pixels above the bottom.
  EXPECT_EQ(box->CancelButton()->GetRect(), wxRect(360 - 64 - 20, 230 - 24 - 25, 64, 24));
  EXPECT_EQ(box->OkButton()->GetRect(), wxRect(360 - 64 - 64 - 30, 230 - 24 - 25, 64, 24));
  EXPECT_EQ(box->Link()->GetText(), GBK("欢迎使用Orvikvorn"));
  EXPECT_EQ(box->Link()->GetUrl(), settings_.GetWebRoots().webRoot1);
  // A font set once the box is up is used.
  const wxFont bigger(wxFontInfo(14));
  box->SetTextFont(bigger);
}

}  // namespace
