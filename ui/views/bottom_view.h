#pragma once
// CBottomView: the bar at the foot of the main window: its skin pieces, a start button whose
// menu opens upward with shortcuts to dialogs and pages, two layout buttons (download pane hidden
// or shown), the introduction line (a link) and the online count. Its bottom, left and right
// edges resize the main window. Its message 9999 (kOpenClipboardAddressMessage, sent to its
// handle) brings the main window to the front and opens the text on the clipboard as a web page
// in the right pane. The decisions are in ui/core/bottom_bar_model.h.

#include <string>

#include <wx/weakref.h>

#include "ui/skin/message_window.h"
#include "ui/skin/skin_background.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/views/skin_view.h"

class CColorButton;
class CLinkStatic;

// The message part is last among the bases, so its handle goes before the window does.
class CBottomView : public SkinView, public SkinBackgroundPainter, public MessageWindow {
 public:
  CBottomView(wxWindow* parent, ViewContext& context);

  // The online count (GBK); the bar repaints only when it changed.
  void SetOnlineText(const std::string& text);
  const std::string& GetOnlineText() const { return online_; }
  // "$title$#address#": both parts go to the introduction link; any other text changes nothing.
  void SetIntroduce(const std::string& text);
  void SetIntroduceText(const std::string& text);
  void SetIntroduceUrl(const std::string& address);
  CLinkStatic* GetIntroduceLink() const { return introduce_; }
  CColorButton* GetButton(int id) const;
  // The start menu while it is open, else null.
  SkinPopupMenu* OpenStartMenu() const;

  void ReloadSkin() override;
  void PaintChildBackground(wxDC& dc, const wxRect& area) override;

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  void DressButtons();
  void LayOut();
  void OnCommand(int id);
  void ShowStartMenu();
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OpenClipboardAddress();

  CSkinBitmap bottomLeft_, bottom_, bottomRight_, viewBottom_;
  CSkinBitmap startIn_, startOut_, oneIn_, oneOut_, twoIn_, twoOut_;
  CColorButton* start_ = nullptr;
  CColorButton* oneFrame_ = nullptr;
  CColorButton* twoFrame_ = nullptr;
  CLinkStatic* introduce_ = nullptr;
  std::string online_;
  wxWeakRef<SkinPopupMenu> startMenu_;
};
