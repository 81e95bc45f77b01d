#pragma once
// CSkinButton: the owner-drawn bitmap button every push button, check box and menu button of the
// program is made of. It shows one of two skin pictures (black pixels transparent): the normal
// one, or the one for the mouse over it, pressed or checked; follows the mouse for its hover
// look, shifts picture and caption while pressed, shows a tooltip and a hand cursor, can act as
// a check box, opens a skin pop-up menu from a click (the chosen command is posted to the menu
// owner after the menu closed) and can open a web address. A click sends wxEVT_BUTTON to the
// parent. Windows use CColorButton and its check-box classes; the drawing steps are virtual.
// The six state colours start as the parent's background (even entries) and the system's button
// text colour (odd entries), so a button blends into its window until the window colours it.

#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "ui/skin/core/button_look.h"
#include "ui/core/popup_menu_model.h"
#include "ui/core/web_helpers.h"
#include "ui/skin/skin_context.h"

class CSkinBitmap;
class SkinPopupMenu;

class CSkinButton : public wxWindow {
 public:
  // The kind of button it was made as: a push button, the dialog's default push button, or a
  // check box.
  enum class Type { Push, DefaultPush, CheckBox };

  CSkinButton(wxWindow* parent, wxWindowID id, const wxString& caption = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, Type type = Type::Push);
  ~CSkinButton() override;

  // The picture for the mouse over the button, pressed or checked, and the normal picture (may
  // be null: the first is then shown always), each with its transparent colour. An unloaded
  // picture answers kButtonBadHandle and keeps nothing.
  int SetBitmaps(const CSkinBitmap* hover, COLORREF hoverKey, const CSkinBitmap* normal, COLORREF normalKey);
  int SetBitmaps(const CSkinBitmap& hover, COLORREF hoverKey, const CSkinBitmap& normal, COLORREF normalKey) {
    return SetBitmaps(&hover, hoverKey, &normal, normalKey);
  }
  int SetButtonCursor(wxStockCursor cursor);
  int SetColor(int index, COLORREF color, bool repaint = true);
  int OffsetColor(int index, int offset, bool repaint = true);
  int GetColor(int index, COLORREF& color) const { return colors_.GetColor(index, color); }
  // The fill of the normal background (by default the parent's background colour).
  int SetBackgroundColor(COLORREF color);
  int SetTooltipText(const std::string& gbk, bool activate = true);
  // Draws what the parent shows under the button instead of filling its background.
  int SetTransparentMode(bool repaint = true);
  int SetFlat(bool flat, bool repaint = true);
  int SetAlign(int align, bool repaint = true);
  int SetPressStyle(int style, bool repaint = true);
  int SetAlwaysTrack(bool always);

  // The menu a click opens at the button's bottom-left corner; the chosen command goes to owner
  // as wxEVT_MENU. An empty menu removes it.
  void SetMenuItemBkColor(COLORREF color) {
    menuItemBk_ = color;
    haveMenuItemBk_ = true;
  }
  void SetMenuItemBmpBkColor(COLORREF color) {
    menuItemBmpBk_ = color;
    haveMenuItemBmpBk_ = true;
  }
  int SetPopupMenu(const SkinContext& skin, PopupMenuModel menu, wxWindow* owner, bool repaint = true);
  int SetMenuItemBitmap(int id, const std::string& text, const std::string& picture);
  // A web address a click opens (only a well-formed one is opened).
  int SetLinkAddress(const std::string& address, platform::ProgramLauncher launch = platform::SpawnDetached);

  // The window as large as the hover picture, the picture margin 0.
  void SizeToBitmap();
  // Check boxes only: checked when state is non-zero.
  int SetCheck(int state, bool repaint = true);
  int GetCheck() const { return checked_ ? 1 : 0; }
  bool IsCheckBox() const { return type_ == Type::CheckBox; }
  bool IsDefault() const { return type_ == Type::DefaultPush; }

  // The caption drawn beside (or without) the picture.
  void SetLabel(const wxString& label) override;
  wxString GetLabel() const override { return caption_; }

  // The button's reaction to a click: what a mouse click, Space or the dialog's Enter runs.
  void Click();

  // What the button shows now.
  ButtonState LookState() const;
  int ShownPictureSlot() const;
  bool IsMenuOpen() const { return menuOpen_; }
  // The open menu, null when none is open.
  SkinPopupMenu* OpenMenu() const;
  // For the gallery's stand-in pictures: show the hover and pressed looks without the mouse.
  void SetPreviewLook(bool hover, bool pressed);

 protected:
  // The drawing steps, in this order.
  virtual void PaintBackground(wxDC& dc, wxRect& rect);
  virtual void PaintBorder(wxDC& dc, const wxRect& rect);
  virtual void PaintPicture(wxDC& dc, const wxRect& item, bool hasCaption, wxRect& caption);
  virtual void PaintCaption(wxDC& dc, const wxString& text, const wxRect& caption);

  bool IsHover() const { return hover_; }
  bool IsPressedNow() const { return IsPressedLook(LookState()); }
  const ButtonColors& Colors() const { return colors_; }
  bool IsFlat() const { return flat_; }

 private:
  struct Picture {
    wxBitmap bitmap;    // with its mask
    wxBitmap disabled;  // the greyed look
  };

  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void SetHover(bool hover);
  void OpenPopupMenu();
  static bool MakePicture(const CSkinBitmap& source, COLORREF key, Picture& out);

  Type type_;
  wxString caption_;
  ButtonColors colors_;
  COLORREF background_;
  PixelPoint margin_{3, 3};
  PixelPoint pressOffset_{1, 1};
  int align_ = 0;
  bool flat_ = true;
  bool drawBorder_ = true;
  bool flatFocus_ = false;
  bool alwaysTrack_ = true;
  bool transparent_ = false;
  bool hover_ = false;
  bool selected_ = false;
  bool pressing_ = false;  // the left button went down on the button and is still held
  bool checked_ = false;
  bool menuOpen_ = false;
  bool preview_ = false;
  Picture pictures_[2];  // 0: hover/pressed/checked, 1: normal
  bool havePicture_[2] = {false, false};

  std::shared_ptr<PopupMenuModel> menu_;
  std::unique_ptr<SkinContext> menuSkin_;
  wxWeakRef<wxWindow> menuOwner_;
  wxWeakRef<SkinPopupMenu> openMenu_;
  COLORREF menuItemBk_ = 0;
  COLORREF menuItemBmpBk_ = 0;
  bool haveMenuItemBk_ = false;
  bool haveMenuItemBmpBk_ = false;

  std::string linkAddress_;
  platform::ProgramLauncher launch_;
};
