#pragma once
// CLinkStatic: a label that is a link. Its text (wrapped to its width) is blue, red while the
// mouse is over it (until a 100 ms look finds the pointer gone), with the hand cursor and a tooltip, over its parent's
// background; a click opens its address with the desktop's opener, only when the address is a well-formed web address
// (or, when allowed, a contact's mail address).

#include <string>

#include <wx/timer.h>
#include <wx/window.h>

#include "ui/core/web_helpers.h"

class CLinkStatic : public wxWindow {
 public:
  CLinkStatic(wxWindow* parent, wxWindowID id, const std::string& text, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  void SetText(const std::string& gbk);
  const std::string& GetText() const { return text_; }
  void SetUrl(const std::string& url) { url_ = url; }
  const std::string& GetUrl() const { return url_; }
  void SetTooltipText(const std::string& gbk);
  // The text's colours, normal and under the mouse (blue and red until set), for a link on a
  // dark background.
  void SetColours(const wxColour& normal, const wxColour& hover);
  // What a click may open (web addresses only by default) and how it is started.
  void SetLinkTarget(LinkTarget target) { target_ = target; }
  void SetLauncher(platform::ProgramLauncher launch) { launch_ = std::move(launch); }
  bool IsHover() const { return hover_; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);

  std::string text_;
  std::string url_;
  bool hover_ = false;
  wxColour normal_{0, 0, 238};
  wxColour hoverColour_{255, 0, 0};
  wxTimer hoverCheck_;
  LinkTarget target_ = LinkTarget::Web;
  platform::ProgramLauncher launch_ = platform::SpawnDetached;
};
