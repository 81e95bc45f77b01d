/*
 * Holds the top pane's rules as functions of their arguments, with no state kept between calls.
 * The layout is computed from the pane size and the picture sizes; presses, double clicks and keys
 * are turned into decisions that the caller carries out. In each decision the order of the tests
 * settles which rule wins where several could apply.
 */
#include "ui/views/core/top_pane_rules.h"

#include <algorithm>
#include <vector>

#include "common/gbk_text.h"
#include "ui/views/core/view_edges.h"

namespace {

constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeySpace = 32;
constexpr int kGap = 5;  // between the address box and the go button

}  // namespace

TopPaneLayout LayOutTopPane(int width, int height, const TopPanePictures& p) {
  TopPaneLayout l;
  const int t = p.titleHeight;
  const int s = p.search.width;
  const int barX = width - p.captionBar.width - p.rightWidth - 8;
  l.captionButtons = PixelRect::FromSize(barX, 0, p.captionBar.width, p.captionBar.height);
  l.skinButton = PixelRect::FromSize(barX - 30, 6, 18, 18);
  l.advert = PixelRect::FromSize(p.leftWidth, t, kAdvertWidth, kAdvertHeight);

  // The keyword row: the keyword box takes what the category, type and two buttons leave.
  const int k = width + s - 849;
  const int keywordTop = t + 2;
  // k moves everything to the right of the keyword box's left edge as the pane widens. For a width
  // of 1000 and a 50-pixel search button k is 201: the keyword box spans 500 to 756, the category
  // box 761 to 813, the type box 813 to 865, the search button 870 to 920 and the advanced button
  // 933 to 983.
  l.keywordBox = {500, keywordTop, 555 + k, keywordTop + p.boxHeight};
  l.categoryBox = {560 + k, keywordTop, 612 + k, keywordTop + p.boxHeight};
  l.typeBox = {562 + k + s, keywordTop, 614 + k + s, keywordTop + p.boxHeight};
  l.searchButton = {619 + k + s, keywordTop, 619 + k + 2 * s, t + p.search.height};
  l.advancedButton = {682 + k + s, keywordTop, 732 + k + s, t + p.search.height};

  // The address row: the go button at its own size under the advanced-search button, centred on
  // the address box, which takes the rest of the row.
  const int addressTop = t + 25;
  const int goRight = l.advancedButton.right;
  // A 22-pixel box and an 18-pixel picture give an offset of 2; a picture taller than the box
  // gives a negative offset and starts above it.
  const int goTop = addressTop + (p.boxHeight - p.go.height) / 2;
  l.goButton = {goRight - p.go.width, goTop, goRight, goTop + p.go.height};
  l.addressBox = {500, addressTop, l.goButton.left - kGap, addressTop + p.boxHeight};

  // The button bar: under the advertisement strip to the pane's bottom, between the frame's sides.
  const int barTop = t + kAdvertHeight;
  // The bottom never rises above barTop, so a pane too short for the bar gives an empty rectangle,
  // not an inverted one.
  l.menuBar = {p.leftWidth, barTop, width - p.rightWidth, std::max(barTop, height)};
  return l;
}

TopPressDecision DecideTopPanePress(PixelPoint point, PixelRect window, int clientWidth, int titleHeight, bool fitted) {
  if (fitted) return {};
  const ResizeZone zone = TopPaneZone(point, window);
  // Tested before the title strip, so that resizing wins over moving where an edge zone and the
  // strip overlap.
  if (zone != ResizeZone::None) return {TopPress::Resize, zone};
  if (PixelRect{0, 0, clientWidth, titleHeight}.Contains(point)) return {TopPress::Move, ResizeZone::None};
  return {};
}

TopDoubleClick DecideTopPaneDoubleClick(PixelPoint point, int clientWidth, PixelSize topLeft, int titleHeight) {
  if (PixelRect{0, 0, topLeft.width, topLeft.height}.Contains(point)) return TopDoubleClick::Close;
  if (PixelRect{topLeft.width, 0, clientWidth, titleHeight}.Contains(point)) return TopDoubleClick::ToggleFit;
  return TopDoubleClick::None;
}

TopKeyAction DecideTopPaneKey(int key, bool control, TopKeyBox box) {
  const bool inBox = box != TopKeyBox::None;
  // Enter is decided before the Control test, so it acts the same with or without Control.
  if (key == kKeyEnter) {
    if (box == TopKeyBox::Keyword) return TopKeyAction::Search;
    if (box == TopKeyBox::Address) return TopKeyAction::GoAddress;
    return TopKeyAction::Pass;
  }
  if (!control) return TopKeyAction::Pass;
  switch (key) {
    case kKeyShift:
    case kKeySpace:
      // Consumed with Control whichever box has the focus, even none.
      return TopKeyAction::Consume;
    case 'C':
      return inBox ? TopKeyAction::Copy : TopKeyAction::Pass;
    case 'V':
      return inBox ? TopKeyAction::Paste : TopKeyAction::Pass;
    case 'X':
      return inBox ? TopKeyAction::Cut : TopKeyAction::Pass;
    case 'Z':
      return inBox ? TopKeyAction::SwapUndo : TopKeyAction::Pass;
    case 'G':
      return box == TopKeyBox::Keyword ? TopKeyAction::Credits : TopKeyAction::Pass;
    default:
      return TopKeyAction::Pass;
  }
}

const std::string* CreditsHeadingFor(const std::string& text) {
  static const std::vector<std::string> names = GbkLiterals({"周立", "吴昊", "孙悦", "郑凯", "冯琳"});
  if (std::find(names.begin(), names.end(), text) == names.end()) return nullptr;
  return &GBK("Vorn 6 核心开发者：周立 吴昊 孙悦 郑凯 冯琳");
}

SkinStep NextSkin(int index, const std::string& current) {
  static const char* const kSkins[] = {"pink", "sea", "olive"};
  int next = (index + 1) % 3;
  // The remainder of a negative number is not positive in C++: index -5 gives -4 % 3 = -1, which
  // becomes 2 here.
  if (next < 0) next += 3;
  // From index 2 the next is 0, "pink"; if "pink" is already in use, the step goes on to 1, "sea".
  if (current == kSkins[next]) next = (next + 1) % 3;
  return {next, kSkins[next]};
}
