/*
 * Keeps a row of tabs as texts with their measured widths plus one selected index, and works out
 * rectangles from them on demand. Hit testing, the hand cursor and the tooltip go through
 * ItemRect, so a new text or size takes effect without a layout step. The free functions choose a
 * font, cut GBK text and search for a readable text colour.
 */
#include "ui/core/tab_row.h"

#include <algorithm>
#include <utility>

#include "common/gbk_text.h"
#include "ui/core/list_cell_colors.h"

namespace {
constexpr int kTextPadding = 12;
constexpr size_t kTitleBytes = 63;
}  // namespace

int TabRow::InsertTab(int index, std::string text, int textWidth) {
  index = std::clamp(index, 0, Count());
  tabs_.insert(tabs_.begin() + index, Tab{std::move(text), textWidth});
  // With tab 2 selected, an insert at 1 or 2 makes it 3. With none selected, the next line selects
  // tab 0, wherever the new tab went.
  if (selected_ >= index) ++selected_;
  if (selected_ < 0) selected_ = 0;
  return index;
}

bool TabRow::DeleteTab(int index) {
  if (index < 0 || index >= Count()) return false;
  tabs_.erase(tabs_.begin() + index);
  // No neighbour takes over from a deleted selection; it stays -1 until Select or InsertTab sets
  // it.
  if (selected_ == index)
    selected_ = -1;
  else if (selected_ > index)
    --selected_;
  return true;
}

const std::string& TabRow::Text(int index) const {
  // Static, so the reference answered for a bad index outlives the call.
  static const std::string kNone;
  return index >= 0 && index < Count() ? tabs_[static_cast<size_t>(index)].text : kNone;
}

bool TabRow::SetText(int index, std::string text, int textWidth) {
  if (index < 0 || index >= Count()) return false;
  tabs_[static_cast<size_t>(index)] = Tab{std::move(text), textWidth};
  return true;
}

bool TabRow::Select(int index) {
  if (index < 0 || index >= Count()) return false;
  selected_ = index;
  return true;
}

void TabRow::SetItemSize(int width, int height) {
  // A negative width counts as 0 and brings back text widths, while a height below 1 keeps the old
  // height.
  fixedWidth_ = std::max(0, width);
  if (height > 0) height_ = height;
}

PixelRect TabRow::ItemRect(int index) const {
  if (index < 0 || index >= Count()) return {};
  int left = kFirstLeft;
  for (int i = 0; i <= index; ++i) {
    // Without a fixed width, texts 40 and 60 wide put tab 1 at 2 + 52 = 54 with width 72.
    const int width = fixedWidth_ > 0 ? fixedWidth_ : tabs_[static_cast<size_t>(i)].textWidth + kTextPadding;
    if (i == index) return PixelRect::FromSize(left, kTop, width, height_);
    left += width;
  }
  return {};
}

int TabRow::HitTest(PixelPoint point) const {
  for (int i = 0; i < Count(); ++i) {
    if (ItemRect(i).Contains(point)) return i;
  }
  return -1;
}

bool TabRow::HandCursorAt(PixelPoint point) const {
  const int tab = HitTest(point);
  return tab >= 0 && tab != selected_;
}

std::string TabRow::TooltipAt(PixelPoint point) const {
  const int tab = HitTest(point);
  if (tab < 0) return {};
  return CutGbkText(Text(tab), kTitleBytes) + GBK(" (右键单击关闭)");
}

PixelRect TabRow::TextRect(const PixelRect& item) {
  // The right edge never falls left of the text's start, so a very narrow tab gives an empty
  // rectangle, not an inverted one.
  return {item.left + 3, item.top, std::max(item.left + 3, item.right - 1), item.bottom};
}

int TabRow::TextBaseline(const PixelRect& item, int emHeight) {
  constexpr int kFrameRows = 2;
  return CentredTextBaseline(item.top + kFrameRows, item.Height() - 2 * kFrameRows, emHeight);
}

int ChooseTabFontByHeight(int firstHeight, int secondHeight) { return firstHeight > secondHeight ? 0 : 1; }

int ChooseTabFontByWeight(int firstWeight, int secondWeight) { return secondWeight < firstWeight ? 0 : 1; }

std::string CutGbkText(const std::string& text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    // A byte from 0x81 up takes its follower along, but counts alone at the end of the text. Two
    // double-byte characters with maxBytes 3 are cut after 2 bytes.
    const size_t step = static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1;
    if (end + step > maxBytes) break;
    end += step;
  }
  return text.substr(0, end);
}

COLORREF SelectedTabTextColor(const SkinColorTable& colors) {
  constexpr double kReadableContrast = 4.5;
  const COLORREF white = MakeColorRef(255, 255, 255);
  const COLORREF header = colors[kTabHeaderColor];
  // The lower of the contrasts at the two ends of the fill decides, as the text must read on both.
  const auto worst = [&](COLORREF text) { return std::min(ContrastRatio(text, white), ContrastRatio(text, header)); };
  COLORREF best = colors[kTabSelTextColor];
  for (const int entry : {kTabSelTextColor, kTextColor, kTabUnselTextColor}) {
    const COLORREF candidate = colors[entry];
    if (worst(candidate) >= kReadableContrast) return candidate;
    if (worst(candidate) > worst(best)) best = candidate;
  }
  // The header's own hue, darker in steps of a tenth.
  for (int tenths = 9; tenths >= 0; --tenths) {
    // Integer division per channel: 200 gives 180 at nine tenths and 0 at the end, so black is the
    // last candidate.
    const COLORREF candidate = MakeColorRef(ColorRefRed(header) * tenths / 10, ColorRefGreen(header) * tenths / 10,
                                            ColorRefBlue(header) * tenths / 10);
    if (worst(candidate) >= kReadableContrast) return candidate;
    if (worst(candidate) > worst(best)) best = candidate;
  }
  return best;
}
