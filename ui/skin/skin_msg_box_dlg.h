#pragma once
// CSkinMsgBoxDlg: the program's own message box, a skinned dialog 360 wide and as tall as its
// message needs (230 at least), centred on the main window (or the screen without one): a
// caption, the message in bold, a still advertising strip, a link with a text advertisement of
// the remote settings (or the welcome line and the product's site), and the button set: OK, OK
// and Cancel, or Yes and No, with the words on their skin pictures.
// It ends with wxID_OK for OK and Yes, wxID_CANCEL for Cancel, No, Escape and the close button.
// ShowSkinMessageBox builds one, runs it modally and answers 1 for OK or Yes, else 0.

#include <string>

#include <wx/font.h>

#include "ui/skin/core/message_box_layout.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_dialog.h"

class CColorButton;
class CLinkStatic;

class CSkinMsgBoxDlg : public CSkinDialog {
 public:
  CSkinMsgBoxDlg(wxWindow* parent, const SkinContext& skin, const RemoteUISettings& settings);

  void SetText(std::string gbk);
  // 0 OK, 1 OK and Cancel, 2 Yes and No; any other value shows OK alone.
  void SetType(int set);
  // The message's font; before the box is shown it has no effect (the box sets its own then).
  void SetTextFont(const wxFont& font);

  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }
  CLinkStatic* Link() const { return link_; }
  const std::string& Text() const { return text_; }
  // Where the message's lines go, and the font they are drawn in.
  wxRect MessageArea() const { return MessageRect(); }
  const wxFont& MessageFont() const { return messageFont_; }
  // The top row of the advertising strip.
  int StripTop() const { return layout_.strip.y; }

 protected:
  void DrawInside(wxDC& dc, const wxRect& client) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  wxRect MessageRect() const;
  // The height of the message wrapped to the box's width, in the message font.
  int MessageHeight() const;
  wxWindow* Owner() const;

  const RemoteUISettings& settings_;
  std::string text_;
  int set_ = 0;
  MessageBoxLayout layout_ = LayOutMessageBox(0, kMessageBoxHeight);
  bool initialised_ = false;
  wxFont messageFont_;
  CSkinBitmap okOut_, okIn_, cancelOut_, cancelIn_, yesOut_, yesIn_, noOut_, noIn_;
  CSkinBitmap strip_;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
  CLinkStatic* link_ = nullptr;
};

// caption, text: GBK; set: 0 OK, 1 OK and Cancel, 2 Yes and No. 1 when the box ended with OK or
// Yes, else 0.
int ShowSkinMessageBox(const SkinContext& skin, const RemoteUISettings& settings, const std::string& caption,
                       const std::string& text, int set);
