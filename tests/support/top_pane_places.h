#pragma once
// Where the parts of the main window's top pane stand, for tests that click there: the program's
// own layout rules (ui/views/core/top_pane_rules.h) fed with the sizes of a built skin's pictures.
// Include it before Xlib's headers, whose macros (None, ...) clash with the rules' names.

#include <string>

#include "tests/ui_skin/test_bitmaps.h"
#include "ui/views/core/top_pane_rules.h"

namespace testsupport {

// The top pane of a main window `width` pixels wide in the skin of the build's bin/ folder.
inline TopPaneLayout TopPaneOf(const std::string& bin, int width, const std::string& skin) {
  const std::string folder = bin + "/skin/" + skin + "/";
  TopPanePictures pictures;
  pictures.titleHeight = skintest::BmpSize(folder + "frame/topMid.bmp").second;
  pictures.leftWidth = skintest::BmpSize(folder + "frame/left.bmp").first;
  pictures.rightWidth = skintest::BmpSize(folder + "frame/right.bmp").first;
  const auto [searchWidth, searchHeight] = skintest::BmpSize(folder + "buttons/searchBtnOut.bmp");
  pictures.search = {searchWidth, searchHeight};
  const auto [goWidth, goHeight] = skintest::BmpSize(folder + "buttons/gotoBtnOut.bmp");
  pictures.go = {goWidth, goHeight};
  const auto [barWidth, barHeight] = skintest::BmpSize(folder + "sysmenu/back.bmp");
  pictures.captionBar = {barWidth, barHeight};
  return LayOutTopPane(width, 108, pictures);
}

inline PixelPoint MiddleOf(const PixelRect& box) { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

}  // namespace testsupport
