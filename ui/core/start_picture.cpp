#include "ui/core/start_picture.h"

PixelRect StartPictureRect(int desktopWidth, int desktopHeight) {
  // Each product is cut towards zero, as integer arithmetic in tenths does.
  const int width = desktopWidth * 4 / 10 - 1;
  const int height = desktopHeight * 4 / 10;
  const int left = desktopWidth / 2 - desktopWidth * 4 / 20;
  const int top = desktopHeight / 2 - desktopHeight * 4 / 20;
  return PixelRect::FromSize(left, top, width, height);
}
