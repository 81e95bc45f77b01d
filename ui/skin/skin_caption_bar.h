#pragma once
// CSkinCaptionBar: the strip at the top right of a skinned dialog with its close button (or its
// minimise, maximise and close buttons) on the skin's "dialog\sysmenuback.bmp". The buttons light
// up under the mouse (with the hand cursor) and show their pressed picture while held; a release
// over the held button runs its action on the dialog.

#include <functional>

#include <wx/window.h>

#include "ui/skin/core/caption_bar_model.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CSkinCaptionBar : public wxWindow {
 public:
  using ActionHandler = std::function<void(CaptionBarModel::Action)>;

  CSkinCaptionBar(wxWindow* parent, const SkinContext& skin, ActionHandler onAction);

  void SetStyle(bool hasMinimise, bool hasMaximise);
  int GetWidth() const { return back_.GetSize().x; }
  int GetHeight() const { return back_.GetSize().y; }
  void ReloadSkin(const SkinContext& skin);
  const CaptionBarModel& Model() const { return model_; }

 private:
  void LoadPictures(const SkinContext& skin);
  const CTriStateBitmap& PicturesOf(int button) const;
  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);
  void RefreshButtons(const std::vector<int>& buttons);

  SkinContext skin_;
  ActionHandler onAction_;
  CSkinBitmap back_;
  CTriStateBitmap minimise_, maximise_, close_;
  CaptionBarModel model_;
};
