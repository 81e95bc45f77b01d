/*
 * Paints the button strip of a dialog and hands each mouse event to a model that decides which
 * button is lit or held. The model answers with the buttons to redraw, and just their rectangles
 * are refreshed; painting then asks it for count, place and state. Pictures must be loaded first,
 * because the window size and the model's geometry come from them.
 */
#include "ui/skin/skin_caption_bar.h"

#include <utility>

#include <wx/dcbuffer.h>

#include "ui/skin/draw_bitmap.h"

CSkinCaptionBar::CSkinCaptionBar(wxWindow* parent, const SkinContext& skin, ActionHandler onAction)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      skin_(skin),
      onAction_(std::move(onAction)),
      model_({0, 0}, 0) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  LoadPictures(skin);
  Bind(wxEVT_PAINT, &CSkinCaptionBar::OnPaint, this);
  for (const auto& type :
       {wxEVT_ENTER_WINDOW, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}) {
    Bind(type, &CSkinCaptionBar::OnMouse, this);
  }
}

void CSkinCaptionBar::LoadPictures(const SkinContext& skin) {
  skin.Load(back_, "dialog\\sysmenuback.bmp");
  skin.LoadTriState(close_, "dialog\\close");
  if (model_.HasMinimise() && model_.HasMaximise()) {
    skin.LoadTriState(minimise_, "dialog\\min");
    skin.LoadTriState(maximise_, "dialog\\max");
  }
  const bool hasMinimise = model_.HasMinimise();
  const bool hasMaximise = model_.HasMaximise();
  // A new model knows nothing of the style, so the two flags are saved before and set again after.
  // It takes the strip's size and the width of the normal close picture.
  model_ = CaptionBarModel({back_.GetSize().x, back_.GetSize().y}, close_.normal.GetSize().x);
  model_.SetStyle(hasMinimise, hasMaximise);
  SetSize(back_.GetSize());
}

void CSkinCaptionBar::SetStyle(bool hasMinimise, bool hasMaximise) {
  model_.SetStyle(hasMinimise, hasMaximise);
  // The pair is loaded when first needed, from the skin kept in skin_, and not again on later
  // calls.
  if (hasMinimise && hasMaximise && !minimise_.normal.GetBitmap().IsOk()) {
    skin_.LoadTriState(minimise_, "dialog\\min");
    skin_.LoadTriState(maximise_, "dialog\\max");
  }
  Refresh();
}

void CSkinCaptionBar::ReloadSkin(const SkinContext& skin) {
  skin_ = skin;
  LoadPictures(skin);
  Refresh();
}

const CTriStateBitmap& CSkinCaptionBar::PicturesOf(int button) const {
  // With a single button, index 0 is the close button, not minimise.
  if (model_.Count() == 1) return close_;
  return button == 0 ? minimise_ : button == 1 ? maximise_ : close_;
}

void CSkinCaptionBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  DrawBitmap(back_, dc, {0, 0});
  for (int i = 0; i < model_.Count(); ++i) {
    CTriStateBitmap pictures = PicturesOf(i);  // shares the pictures; the state is the model's
    pictures.state = model_.State(i);
    DrawBitmap(pictures.GetCurrent(), dc, {model_.ButtonRect(i).left, 4});
  }
}

void CSkinCaptionBar::RefreshButtons(const std::vector<int>& buttons) {
  for (int i : buttons) {
    const PixelRect r = model_.ButtonRect(i);
    // No background erase is asked for, since OnPaint draws the strip picture under the buttons
    // anyway.
    RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), false);
  }
}

void CSkinCaptionBar::OnMouse(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  const int button = model_.ButtonAt({event.GetX(), event.GetY()});
  // The bar may also come to lie under a resting pointer (the dialog was moved or maximised).
  if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW) {
    RefreshButtons(model_.MouseOver(button));
    // ButtonAt gives a negative index between the buttons; the null cursor then brings back the
    // default one.
    SetCursor(button >= 0 ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
  } else if (type == wxEVT_LEAVE_WINDOW) {
    RefreshButtons(model_.Leave());
  } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
    RefreshButtons(model_.Press(button));
  } else if (type == wxEVT_LEFT_UP) {
    std::vector<int> changed;
    const CaptionBarModel::Action action = model_.Release(button, changed);
    // The repaint is requested before the action runs, while the bar surely still exists.
    RefreshButtons(changed);
    if (action != CaptionBarModel::Action::None && onAction_) onAction_(action);
    return;  // the action may have closed the dialog
  }
  event.Skip();
}
