#pragma once
// The geometry and the decisions of the skinned dialogs' frame: where the eight frame pictures
// go, the rounded corners, the zones at the edges and corners that resize the dialog (with the
// cursor each shows), what a press or a double click in the frame does, where the caption bar
// sits and the maximise toggle. The dialog window only draws and moves by these.

#include <array>
#include <vector>

#include "ui/core/pixel_rect.h"

// The edge zones with their hit codes.
enum class ResizeZone {
  None = 0,
  Left = 10,
  Right = 11,
  Top = 12,
  TopLeft = 13,
  TopRight = 14,
  Bottom = 15,
  BottomLeft = 16,
  BottomRight = 17,
};

enum class SizingCursor { None, NorthWestSouthEast, NorthEastSouthWest, NorthSouth, WestEast };

inline constexpr int kResizeEdge = 7;     // how far from an edge its zone reaches, either side
inline constexpr int kResizeCorner = 14;  // how far along an edge a corner zone reaches

// The zone of a point, the point and the window rectangle in the same coordinates (all
// comparisons strict); corners before edges.
ResizeZone FindResizeZone(PixelPoint point, PixelRect window);
SizingCursor CursorForZone(ResizeZone zone);

// The new window rectangle when a drag in a zone has moved the pointer by (dx, dy) from where it
// started on `start`: the edges of the zone follow the pointer, the others stay, and the size
// stays at least minimum (the moving edge stops).
PixelRect ResizeByZone(PixelRect start, ResizeZone zone, int dx, int dy, PixelSize minimum);

// The eight frame pictures in their drawing order.
enum FramePiece {
  kFrameTopLeft,
  kFrameTopMid,
  kFrameTopRight,
  kFrameLeft,
  kFrameRight,
  kFrameBottomLeft,
  kFrameBottomRight,
  kFrameBottom,
  kFramePieceCount
};
using FramePieceSizes = std::array<PixelSize, kFramePieceCount>;

// Where each picture is stretched to in a client area width x height. The right column is as
// wide as the right picture.
std::array<PixelRect, kFramePieceCount> FramePieceRects(int width, int height, const FramePieceSizes& sizes);

// The title text's rectangle in the top band, and the title's baseline: a line of that em
// height centred (CentredTextBaseline) on the band's height, level with the program icon the
// top-left picture shows in the band's middle.
inline constexpr PixelRect kDialogCaptionTextRect{40, 4, 400, 30};
int DialogCaptionBaseline(int topBandHeight, int emHeight);

// The rounded corners: for each of the first `radius` rows from a horizontal edge, how many
// pixels at each end lie outside the quarter circle of that radius in the corner.
std::vector<int> RoundedCornerCuts(int radius);
inline constexpr int kDialogCornerRadius = 12;

// The caption bar's x in the dialog's client area: client right less the bar, the right
// picture and 8 pixels (negative for a dialog narrower than that).
int CaptionBarX(int clientRight, int barWidth, int rightPictureWidth);

// What a left press in the client area starts.
enum class FramePress { None, Resize, Move };
// zone: FindResizeZone of the press; topBandHeight: the top-middle picture's height.
FramePress DecideFramePress(PixelPoint client, int clientWidth, int topBandHeight, bool resizable, ResizeZone zone);

// What a left double click in the client area does.
enum class FrameDoubleClick { None, ToggleMaximise, Close };
FrameDoubleClick DecideFrameDoubleClick(PixelPoint client, int clientWidth, PixelSize topLeft, int topBandHeight,
                                        bool resizable);

// The maximised state of a resizable dialog: the rectangle it returns to.
class MaximiseToggle {
 public:
  bool IsMaximised() const { return maximised_; }
  // The rectangle to move to: the saved one when maximised, else the work area (current is
  // saved first, unless it is empty, in which case nothing changes and current is returned).
  PixelRect Toggle(PixelRect current, PixelRect workArea);

 private:
  bool maximised_ = false;
  PixelRect saved_;
};
