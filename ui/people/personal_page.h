#pragma once
// CPersonalPage: the left view's personal page. Its upper half shows a picture of the user's
// choosing (the settings' MYPHOTO, scaled into the room with its proportions kept), with a button
// that chooses another picture file; its lower half lists the own data (user id, nickname, level,
// wealth, address, heartbeat server: wealth_text.h), built from the own status each time the page
// is shown while the user is logged in, and left as it was otherwise. On a page too short for the
// lines the lines begin higher up and the picture's room shrinks, so that none is cut off.

#include <string>

#include <wx/image.h>
#include <wx/window.h>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/views/left_pages.h"
#include "ui/views/view_context.h"

class FriendDialogs;
class PeopleLink;

class CPersonalPage : public wxWindow, public PersonalPage {
 public:
  CPersonalPage(wxWindow* parent, ViewContext& context);

  wxWindow* GetWindow() override { return this; }
  void ReloadSkin() override;

  // The lower half's text (GBK); empty until the page was shown while logged in.
  const std::string& StatusText() const { return status_; }
  // Rebuilds the text from the own status when the user is logged in.
  void RefreshStatus();
  // Shows the picture file; false (nothing changes) when it cannot be read as a picture.
  bool ShowPicture(const std::string& path);
  const std::string& PicturePath() const { return picturePath_; }
  // Where the picture is drawn, for the current size (empty without a picture).
  wxRect PictureRect() const;
  CColorButton* PictureButton() const { return button_; }

 private:
  void ApplyLook();
  // Where the lines of the lower half begin: half way down, or higher when they need the room.
  int TextTop() const;
  void PlaceButton();
  void OnPaint(wxPaintEvent& event);
  void OnChoosePicture();

  ViewContext& context_;
  CSkinBitmap buttonPicture_;
  CColorButton* button_ = nullptr;
  std::string status_;
  std::string picturePath_;
  wxImage picture_;
};

// The left view's pages of the people part, the my-network page and the personal page, each a
// child of parent (the left view, which owns it). The my-network page changes the friend file
// through link and opens the group dialogs through dialogs; both outlive this.
class PeopleLeftPages {
 public:
  PeopleLeftPages(PeopleLink& link, FriendDialogs& dialogs) : link_(link), dialogs_(dialogs) {}

  FriendsPage* MakeFriendsPage(wxWindow* parent, ViewContext& context);
  PersonalPage* MakePersonalPage(wxWindow* parent, ViewContext& context) { return new CPersonalPage(parent, context); }

 private:
  PeopleLink& link_;
  FriendDialogs& dialogs_;
};
