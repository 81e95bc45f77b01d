#pragma once
// The start picture's window: centred on the desktop, at most 40 % of its size, shown at start
// until a key or mouse button is pressed anywhere in the program, or until more than 3 seconds
// passed.

#include <cstdint>

#include "ui/core/pixel_rect.h"

// On a 1,024 x 768 desktop: 408 x 307 at 308, 231.
PixelRect StartPictureRect(int desktopWidth, int desktopHeight);
// Where a picture of that size is shown: at its own size in the middle of the desktop, or, when
// it is larger than the rectangle above, shrunk to fit in it with its shape kept. Never
// stretched.
PixelRect StartPictureRect(int desktopWidth, int desktopHeight, PixelSize picture);

inline constexpr int64_t kStartPictureMs = 3000;
// True once more than 3,000 ms passed since the window opened.
inline bool StartPictureTimeUp(int64_t openedMs, int64_t nowMs) { return nowMs - openedMs > kStartPictureMs; }
