#pragma once
// CLinkRichEdit: a rich text field that shows a text with link placeholders
// ("<%$link text$#code#%>", see link_text.h): the links in blue and underlined, the rest plain.
// It keeps where each link is on the screen, and a click on a link sends the parent a
// LINK_RUN_CLICKED event (a wxCommandEvent with the control's id) whose GetInt() is the link's
// code. A release of the mouse puts the caret at the end. The chat panes are built on it.

#include <string>
#include <vector>

#include <wx/textctrl.h>

#include "ui/skin/core/link_text.h"

wxDECLARE_EVENT(LINK_RUN_CLICKED, wxCommandEvent);

class CLinkRichEdit : public wxTextCtrl {
 public:
  CLinkRichEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

  // Shows the text with its placeholders as links (an empty text leaves the content as it is).
  void SetLinkText(const std::string& gbk);
  // The n-th link text in the stored text replaced (every occurrence), then shown again.
  void ReplaceLinkText(int n, const std::string& gbk);
  // The n-th "$...$" of the stored text, the signs included.
  std::string GetLinkToken(int n) const { return ::GetLinkToken(linkText_, n); }
  bool AddLinkRun(const std::string& gbk, const PixelRect& rect, int code) {
    return ::AddLinkRun(runs_, gbk, rect, code);
  }
  // The link under a client point; -1 for none.
  int HitTestLink(const wxPoint& point) const { return ::HitTestLink(runs_, {point.x, point.y}); }
  // Finds each link on the screen again (after the text scrolled or changed).
  void RefreshLinkRects();
  const std::vector<LinkRun>& Runs() const { return runs_; }

  // Appends the text at the end without disturbing the focus; a text already longer than
  // kAppendTrimAbove characters loses its first kAppendTrimCount first, and long runs without a
  // place to break get places to break (BreakLongRuns). The caret ends at the end, in view.
  using wxTextCtrl::AppendText;
  void AppendText(const std::string& gbk);

 private:
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  std::string linkText_;
  std::vector<LinkRun> runs_;
  wxTextAttr plain_;
  wxTextAttr link_;
};
