#pragma once
// CSkinDialog: the base of the program's dialogs. No system frame: the dialog draws its frame
// from eight skin pictures, cuts its corners round, moves itself when dragged by its top band
// and, when resizable, resizes itself from its edges and corners (with the sizing cursors) and
// maximises to the work area on a double click in the title band. A double click on the top-left
// picture closes it. The caption bar at the top right carries the close button (and minimise and
// maximise). Labels are drawn in the skin's text colour over the dialog's background; Escape
// closes the dialog with wxID_CANCEL and Enter clicks its default button. Shown, it is kept over
// the window it belongs to (OwnerWindow) and raised.

#include <array>
#include <string>

#include <wx/dialog.h>

#include "ui/core/dialog_frame.h"
#include "ui/skin/skin_background.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CSkinCaptionBar;
class wxNonOwnedWindow;

// Shapes the window to its size without the part of each corner square of that radius outside its
// quarter circle (a window smaller than two radii keeps its shape).
void CutRoundedCorners(wxNonOwnedWindow& window, int radius);

class CSkinDialog : public wxDialog, public SkinBackgroundPainter {
 public:
  CSkinDialog(wxWindow* parent, const SkinContext& skin, const wxSize& size);

  // The title drawn in the top band (GBK).
  void SetCaption(std::string caption);
  // The caption, or " Vorn对话框 " when there is none.
  std::string GetCaption() const;
  // Minimise and maximise buttons on the caption bar (both or neither), and whether the dialog
  // resizes from its edges and maximises.
  void SetCaptionStyle(bool minimiseAndMaximise, bool resizable);
  void SetMinTrackSize(int width, int height);
  // The frame and caption bar pictures again, from the given skin.
  void ReloadSkin(const SkinContext& skin);

  bool IsResizable() const { return resizable_; }
  bool IsMaximised() const { return maximise_.IsMaximised(); }
  // Fits the dialog to the work area, or puts it back where it was.
  void ToggleMaximise();
  CSkinCaptionBar* GetCaptionBar() const { return captionBar_; }
  const SkinContext& Skin() const { return skin_; }
  // The height of the top band (by which the dialog is dragged).
  int TopBandHeight() const { return pieces_[kFrameTopMid].GetSize().y; }

  void PaintChildBackground(wxDC& dc, const wxRect& area) override;

  int ShowModal() override;
  // Asks the desktop for the user's attention (the window's urgency hint) until the dialog is next
  // active; nothing while it is active. Unlike the toolkit's RequestUserAttention, which first runs
  // the pending events of the screen (the layout and drawing of every window: a nested event loop),
  // it runs nothing, so it may be called while a message is handled.
  void AskForUserAttention();
  bool AsksForUserAttention() const { return urgent_; }
  // The program's window this one belongs to and is kept over: its parent's top-level window, or
  // for a modal one without a parent the innermost other modal window, else the main window;
  // null when that is not on the screen, or for a window without a parent that is not modal.
  wxTopLevelWindow* OwnerWindow() const;

 protected:
  // The inside of the frame: the skin's dialog background. Derived dialogs may draw more.
  virtual void DrawInside(wxDC& dc, const wxRect& client);

 private:
  enum class Drag { None, Move, Resize };

  void LoadPieces(const SkinContext& skin);
  void DrawFrame(wxDC& dc, const wxSize& client);
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnInitDialog(wxInitDialogEvent& event);
  void KeepOverOwner();
  void CutCorners();
  void PlaceCaptionBar();

  SkinContext skin_;
  std::array<CSkinBitmap, kFramePieceCount> pieces_;
  std::string caption_;
  CSkinCaptionBar* captionBar_ = nullptr;
  PixelSize minimum_{300, 130};
  bool resizable_ = false;
  MaximiseToggle maximise_;
  Drag drag_ = Drag::None;
  ResizeZone dragZone_ = ResizeZone::None;
  wxPoint dragStart_;
  PixelRect dragRect_;
  bool showingModal_ = false;
  bool urgent_ = false;
};
