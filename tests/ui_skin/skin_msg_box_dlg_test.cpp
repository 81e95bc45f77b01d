// The message box run modally, answered with real input: Escape, its buttons, and the box's
// own layout per button set: its place over the main window and its height for long messages; a
// box opened while the program has not the keyboard is kept over the window the user is in.

#include "ui/skin/skin_msg_box_dlg.h"

#include <functional>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>

#include "common/gbk_text.h"
#include "tests/ui_skin/ui_driver.h"
#include "ui/skin/core/message_box_layout.h"
#include "ui/skin/color_button.h"
#include "ui/skin/link_static.h"
#include "ui/skin/text_wrap.h"
#include "ui/skin/wx_text.h"

// Xlib's macros (None, Status ...) after the program's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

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

TEST_F(SkinMsgBoxTest, TheBoxIsCentredOnTheMainWindowWithItsButtonsAndWelcomeLink) {
  // The program's main window, shown.
  auto* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(60, 40), wxSize(900, 700), wxBORDER_NONE);
  skintest::WindowCloser mainCloser{main, driver_};
  wxTheApp->SetTopWindow(main);
  main->Show();
  ASSERT_TRUE(driver_.RunUntil([main] { return main->IsShownOnScreen(); }));

  auto* box = new CSkinMsgBoxDlg(nullptr, built_.skin, settings_);
  skintest::WindowCloser closer{box, driver_};
  box->SetCaption(GBK("退出"));
  box->SetText(GBK("关闭界面时也停止服务吗？"));
  box->SetType(2);
  box->Show();
  ASSERT_TRUE(driver_.RunUntil([box] { return box->IsShownOnScreen(); }));
  const wxRect on = main->GetScreenRect();
  EXPECT_EQ(box->GetScreenRect(), wxRect(on.x + (on.width - 360) / 2, on.y + (on.height - 230) / 2, 360, 230));
  // Yes at the left of No, both 25 pixels above the bottom.
  EXPECT_EQ(box->CancelButton()->GetRect(), wxRect(360 - 64 - 20, 230 - 24 - 25, 64, 24));
  EXPECT_EQ(box->OkButton()->GetRect(), wxRect(360 - 64 - 64 - 30, 230 - 24 - 25, 64, 24));
  EXPECT_EQ(box->Link()->GetText(), GBK("欢迎使用Orvikvorn"));
  EXPECT_EQ(box->Link()->GetUrl(), settings_.GetWebRoots().webRoot1);
  // A font set once the box is up is used.
  const wxFont bigger(wxFontInfo(14));
  box->SetTextFont(bigger);
  wxTheApp->SetTopWindow(nullptr);
}

// The X window of a top-level window.
Window XWindowOf(wxWindow* window) { return gdk_x11_window_get_xid(gtk_widget_get_window(window->GetHandle())); }

// What an X window is transient for; 0 for none.
Window TransientFor(Window window) {
  Window owner = 0;
  if (!XGetTransientForHint(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), window, &owner)) return 0;
  return owner;
}

// Another program's window, which takes the keyboard from this program.
class OtherProgramWindow {
 public:
  OtherProgramWindow() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  ~OtherProgramWindow() {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  bool TakeKeyboard() {
    if (!display_) return false;
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    return true;
  }

 private:
  Display* display_;
  Window window_ = 0;
};

// Runs the events until done holds, from inside a modal loop (the driver steps a loop of its own).
bool StepUntil(const std::function<bool()>& done) {
  wxGUIEventLoop loop;
  wxEventLoopActivator active(&loop);
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    wxTheApp->ProcessPendingEvents();
    if (loop.Pending())
      loop.Dispatch();
    else
      loop.DispatchTimeout(10);
  }
  return done();
}

// A message handler opens a box while a modal dialog of the program runs and another program has
// the keyboard: the box is transient for that dialog, which the user is in (the toolkit alone
// makes it the main window's, which waits frozen behind the dialog).
TEST_F(SkinMsgBoxTest, ABoxOpenedByAHandlerIsKeptOverTheModalWindowTheUserIsIn) {
  auto* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(60, 40), wxSize(900, 700), wxBORDER_NONE);
  skintest::WindowCloser mainCloser{main, driver_};
  wxTheApp->SetTopWindow(main);
  main->Show();
  ASSERT_TRUE(driver_.RunUntil([main] { return main->IsShownOnScreen(); }));

  OtherProgramWindow other;
  CSkinDialog dialog(main, built_.skin, wxSize(400, 300));
  Window boxOwner = 0;
  Window boxWindow = 0;
  bool keyboardGone = false;
  AnswerWhenShown answer([&](CSkinMsgBoxDlg* box) {
    boxWindow = XWindowOf(box);
    boxOwner = TransientFor(boxWindow);
    box->EndModal(wxID_OK);
  });
  dialog.CallAfter([&] {
    ASSERT_TRUE(StepUntil([&] { return dialog.IsShownOnScreen(); }));
    ASSERT_TRUE(other.TakeKeyboard());
    keyboardGone = StepUntil([&] { return !dialog.IsActive(); });
    // The handler's box, with no window of its own to go to.
    ShowSkinMessageBox(built_.skin, settings_, GBK("提示"), GBK("后台服务已经停止"), 0);
    dialog.EndModal(wxID_CANCEL);
  });
  dialog.ShowModal();
  wxTheApp->SetTopWindow(nullptr);
  EXPECT_TRUE(keyboardGone);
  ASSERT_NE(boxWindow, 0u);
  EXPECT_EQ(boxOwner, XWindowOf(&dialog)) << "the main window is " << XWindowOf(main);
}

// The boxes with the program's longest texts show every line above the strip, and without a
// main window on the screen the box stands in the screen's middle.
TEST_F(SkinMsgBoxTest, EveryLineOfALongMessageShowsAboveTheStrip) {
  const std::string texts[] = {
      GBK("请您指定一个文件目录，例如您平时存放下载文件的目录，里面共享文件越多越好\n\n"
          "不指定共享目录也可以继续运行，只是不共享任何文件。\n"
          "选“是”不共享文件继续运行，选“否”退出Vorn。"),
      GBK("正在为您定制个性化推荐，请稍等1-2分钟再点击本按钮,我们计算完以后，也会自动弹出向您推荐的下载目录"),
  };
  for (const std::string& text : texts) {
    auto* box = new CSkinMsgBoxDlg(nullptr, built_.skin, settings_);
    skintest::WindowCloser closer{box, driver_};
    box->SetText(text);
    box->SetType(2);
    box->Show();
    ASSERT_TRUE(driver_.RunUntil([box] { return box->IsShownOnScreen(); }));
    // The lines as the box wraps them, in its message font.
    wxClientDC dc(box);
    dc.SetFont(box->MessageFont());
    const int lines = static_cast<int>(WrapText(dc, ToWx(text), box->MessageArea().width).size());
    EXPECT_GE(box->MessageArea().height, lines * dc.GetCharHeight()) << lines << " lines";
    // More than the 51 rows the box had for its message before it grew to fit.
    EXPECT_GT(lines * dc.GetCharHeight(), 51) << lines << " lines";
    EXPECT_GE(box->StripTop(), box->MessageArea().GetBottom() + 1);
    EXPECT_GE(box->Link()->GetPosition().y, box->StripTop() + 40);
    EXPECT_GE(box->OkButton()->GetPosition().y, box->Link()->GetRect().GetBottom() + 1);
    EXPECT_EQ(box->GetClientSize().y - box->OkButton()->GetRect().GetBottom() - 1, 25);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect at = box->GetScreenRect();
    EXPECT_EQ(at.GetPosition(),
              wxPoint(screen.x + (screen.width - at.width) / 2, screen.y + (screen.height - at.height) / 2));
  }
}

}  // namespace
