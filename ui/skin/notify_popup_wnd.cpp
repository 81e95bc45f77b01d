/*
 * Runs a self-owned pop-up whose motion is computed by slide_ and applied by Pump. The factories
 * build the window with its link or page, and Start then sets the motion going. Pump applies the
 * events due by now and arms a one-shot timer for the next deadline; mouse movement and loss of
 * focus change slide_ and pump at once. CloseNow ends it all, and closing_ keeps later events from
 * touching the motion again.
 */
#include "ui/skin/notify_popup_wnd.h"

#include <chrono>
#include <utility>

#include <wx/dcbuffer.h>
#include <wx/display.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/skin/link_static.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/stretch_bitmap.h"
#include "ui/skin/wx_text.h"

namespace {

const wxColour kTitleColour(0, 64, 128);

PixelRect WorkArea() {
  const wxRect r = wxDisplay(0u).GetClientArea();
  return PixelRect::FromSize(r.x, r.y, r.width, r.height);
}

}  // namespace

CNotifyPopupWnd::CNotifyPopupWnd(NotifyPopupEnv env, Kind kind)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(PopupSlide::kWidth, PopupSlide::kHeight),
              wxBORDER_NONE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP),
      env_(std::move(env)),
      kind_(kind),
      title_(GBK(" OrvikVorn 系统消息 ")),
      slide_(WorkArea()) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  env_.skin.Load(back_, "dialog\\msgWndBk.bmp");
  Bind(wxEVT_PAINT, &CNotifyPopupWnd::OnPaint, this);
  Bind(wxEVT_SIZE, [](wxSizeEvent&) {});  // the children keep their places (no filling by a lone child)
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Pump(); });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive() || closing_) return;
    slide_.FocusLost(Now());
    Pump();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseNow(); });
  WatchMouse(this);
}

CNotifyPopupWnd* CNotifyPopupWnd::WithAdvert(NotifyPopupEnv env, const std::string& advert) {
  auto* popup = new CNotifyPopupWnd(std::move(env), Kind::TextLink);
  std::string text;
  std::string url;
  ParseTextAd(advert, text, url);
  popup->link_ = new CLinkStatic(popup, wxID_ANY, text, wxPoint(2, 35), wxSize(175, 65));
  popup->link_->SetUrl(url);
  popup->link_->SetLauncher(popup->env_.launch);
  popup->link_->SetFont(SkinFont("Arial", 15));
  popup->link_->SetTooltipText(GBK("请点击查看详情"));
  popup->WatchMouse(popup->link_);
  return popup;
}

CNotifyPopupWnd* CNotifyPopupWnd::WithPage(NotifyPopupEnv env, const std::string& url) {
  auto* popup = new CNotifyPopupWnd(std::move(env), Kind::WebPage);
  popup->url_ = url;
  if (popup->env_.makePage && !url.empty()) {
    popup->page_ = popup->env_.makePage(popup, url);
    // The maker may return null; the pop-up then still slides, with only its background and title.
    if (popup->page_) {
      popup->page_->SetSize(5, 21, 190, 90);
      popup->WatchMouse(popup->page_);
    }
  }
  return popup;
}

int64_t CNotifyPopupWnd::Now() const {
  if (env_.clock) return env_.clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The mouse over the pop-up (its link or page included) holds it; a right click closes it.
void CNotifyPopupWnd::WatchMouse(wxWindow* window) {
  window->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    // Skipping lets the link or page handle the same movement itself.
    event.Skip();
    if (closing_) return;
    slide_.MouseMoved();
    Pump();
  });
  // The close is put off until this handler has returned, because the window that received the
  // click may be a child that goes with the pop-up.
  window->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { CallAfter([this] { CloseNow(); }); });
}

void CNotifyPopupWnd::SetPopupTitle(const std::string& gbk) {
  title_ = gbk;
  Refresh();
}

void CNotifyPopupWnd::Start() {
  if (env_.sound) PlayProgramSound(*env_.sound, env_.options, env_.skin.InstallDir(), kPopupSound);
  // The sound has already played at this point, so a page pop-up without an address is heard but
  // stays still.
  if (kind_ == Kind::WebPage && url_.empty()) return;
  slide_.Start(Now());
  Pump();
}

bool CNotifyPopupWnd::Show(bool show) {
  // The wish is kept even when the call returns false; Pump shows the window once a step gives it
  // some height.
  wantShown_ = show;
  if (show && slide_.Offset() <= 0) return false;
  return wxFrame::Show(show);
}

void CNotifyPopupWnd::Pump() {
  if (closing_) return;
  for (const PopupSlide::Event& event : slide_.Advance(Now())) {
    if (event.kind == PopupSlide::Event::kClose) {
      CloseNow();
      return;
    }
    if (event.rect.Height() <= 0) {
      // The base class is called directly so that wantShown_ keeps its value, and a later step
      // with some height can show the window again.
      wxFrame::Show(false);
      continue;
    }
    SetSize(event.rect.left, event.rect.top, event.rect.Width(), event.rect.Height());
    if (wantShown_ && !IsShown()) {
      // A notice rises over the other windows (it is mapped on top and stays on top) but leaves
      // the keyboard where the user types: the toolkit's raise of a top-level window would
      // present it, and so take the keyboard.
      ShowWithoutActivating();
    }
  }
  // Pump also runs outside the timer, from the mouse and focus handlers, so the old wait is
  // dropped before a new one is computed. With the next step at 5000 and the clock at 4980 the
  // wait is 20 ms; a step already due waits 1 ms.
  timer_.Stop();
  if (const auto next = slide_.NextDeadline()) {
    timer_.StartOnce(static_cast<int>(std::max<int64_t>(1, *next - Now())));
  }
}

void CNotifyPopupWnd::CloseNow() {
  if (closing_) return;
  // Destroy deletes a top-level window only later, from the event loop, so events can still arrive
  // in between. The flag makes them, and a second close, do nothing.
  closing_ = true;
  slide_.Stop();
  timer_.Stop();
  LogDebug("Vorn: pop-up closed\n");
  Destroy();
}

void CNotifyPopupWnd::DrawBackground(wxDC& dc) {
  // The background picture stretched over the pop-up at its full size (a sinking pop-up shows
  // its top part).
  StretchBitmap(back_, dc, wxRect(0, 0, PopupSlide::kWidth, PopupSlide::kHeight));
}

void CNotifyPopupWnd::PaintChildBackground(wxDC& dc, const wxRect&) { DrawBackground(dc); }

void CNotifyPopupWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  DrawBackground(dc);
  dc.SetFont(SkinPointFont(GBK("宋体"), 90));
  dc.SetTextForeground(kTitleColour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawText(ToWx(title_), 30, 5);
  if (kind_ == Kind::TextLink) dc.DrawText(ToWx(GBK("(右击此处关闭)")), 8, 102);
}
