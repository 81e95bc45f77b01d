#pragma once
// CNotifyPopupWnd: the small window that slides up from the bottom-right corner of the work area
// to show a log-in message or a server broadcast: one text link (an advertisement
// "$text$#address#"), or a web page in a panel the caller's maker builds. It plays the system
// sound as it starts (unless the user forbade sounds), rises, stays 12 seconds (held while the
// mouse is over it until it loses the focus), sinks and closes; a right click closes it at once.
// Each pop-up owns itself: it is deleted when it closes, and its creator keeps at most a
// wxWeakRef to it. Its motion follows PopupSlide on the clock it is given.

#include <functional>
#include <string>

#include <wx/frame.h>
#include <wx/timer.h>

#include "ui/skin/core/popup_slide.h"
#include "ui/core/sound_player.h"
#include "ui/core/ui_settings.h"
#include "ui/core/web_helpers.h"
#include "ui/skin/skin_background.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CLinkStatic;

// Builds the panel that shows a web page (the program's browser control) inside the pop-up.
using PagePanelMaker = std::function<wxWindow*(wxWindow* parent, const std::string& url)>;

struct NotifyPopupEnv {
  SkinContext skin;
  UIOptionSettings options;                                    // FORBIDSOUND
  SoundPlayer* sound = nullptr;                                // outlives the pop-up
  std::function<int64_t()> clock;                              // milliseconds; the steady clock when empty
  PagePanelMaker makePage;                                     // for page pop-ups
  platform::ProgramLauncher launch = platform::SpawnDetached;  // opens the link's address
};

class CNotifyPopupWnd : public wxFrame, public SkinBackgroundPainter {
 public:
  enum class Kind { TextLink = 1, WebPage = 2 };

  static CNotifyPopupWnd* WithAdvert(NotifyPopupEnv env, const std::string& advert);
  static CNotifyPopupWnd* WithPage(NotifyPopupEnv env, const std::string& url);

  // The title at the top of the pop-up (GBK); " OrvikVorn 系统消息 " until set.
  void SetPopupTitle(const std::string& gbk);
  // Plays the sound (unless forbidden) and starts the motion; a page pop-up without an address
  // never moves and never shows.
  void Start();
  // Shows the window once it has risen into view; until then showing is only remembered.
  bool Show(bool show = true) override;
  // Runs the motion up to the clock's time and waits for its next step.
  void Pump();

  Kind GetKind() const { return kind_; }
  const PopupSlide& Slide() const { return slide_; }
  CLinkStatic* Link() const { return link_; }
  wxWindow* PagePanel() const { return page_; }

  void PaintChildBackground(wxDC& dc, const wxRect& area) override;

 private:
  CNotifyPopupWnd(NotifyPopupEnv env, Kind kind);
  int64_t Now() const;
  void OnPaint(wxPaintEvent& event);
  void WatchMouse(wxWindow* window);
  void CloseNow();
  void DrawBackground(wxDC& dc);

  NotifyPopupEnv env_;
  Kind kind_;
  std::string url_;
  std::string title_;
  CSkinBitmap back_;
  PopupSlide slide_;
  wxTimer timer_;
  CLinkStatic* link_ = nullptr;
  wxWindow* page_ = nullptr;
  bool wantShown_ = false;
  bool closing_ = false;
};
