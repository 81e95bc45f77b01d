/*
 * Works out the start picture's rectangle in integer arithmetic. The overload without a picture
 * gives the bound; the other centres the picture in that bound and shrinks it when it overflows.
 */
#include "ui/views/core/start_picture.h"

#include <algorithm>

PixelRect StartPictureRect(int desktopWidth, int desktopHeight) {
  // Each product is cut towards zero, as integer arithmetic in tenths does.
  const int width = desktopWidth * 4 / 10 - 1;
  const int height = desktopHeight * 4 / 10;
  const int left = desktopWidth / 2 - desktopWidth * 4 / 20;
  const int top = desktopHeight / 2 - desktopHeight * 4 / 20;
  return PixelRect::FromSize(left, top, width, height);
}

PixelRect StartPictureRect(int desktopWidth, int desktopHeight, PixelSize picture) {
  const PixelRect bound = StartPictureRect(desktopWidth, desktopHeight);
  // Without a usable picture size the bound itself is the answer, which also keeps zero out of the
  // divisions below.
  if (picture.width <= 0 || picture.height <= 0) return bound;
  int width = picture.width;
  int height = picture.height;
  // Shrunk by the side that overflows more; the other side follows, rounded down.
  if (width > bound.Width() || height > bound.Height()) {
    // Compares the two ratios by cross-multiplying in 64 bits. An 816 x 307 picture in a 408 x 307
    // bound is limited by its width, so its height becomes 307 * 408 / 816 = 153.
    if (static_cast<int64_t>(bound.Width()) * height <= static_cast<int64_t>(bound.Height()) * width) {
      height = std::max(1, static_cast<int>(static_cast<int64_t>(height) * bound.Width() / width));
      width = bound.Width();
    } else {
      width = std::max(1, static_cast<int>(static_cast<int64_t>(width) * bound.Height() / height));
      height = bound.Height();
    }
  }
  return PixelRect::FromSize(bound.left + (bound.Width() - width) / 2, bound.top + (bound.Height() - height) / 2, width,
                             height);
}
