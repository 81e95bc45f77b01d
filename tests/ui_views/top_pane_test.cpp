// The top pane's decisions: the category lists, the keyword rule, the search texts and the web
// search address, the recent-entry lists, the layout (everything fits its row), presses and
// double clicks in the title strip, the keys of the two boxes, and the skin cycle.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/views/core/top_pane_rules.h"
#include "ui/views/core/top_pane_search.h"
#include "ui/core/web_helpers.h"

namespace {

TEST(TopPaneSearchTest, CategoriesAndTheirTypeLists) {
  ASSERT_EQ(SearchCategories().size(), 10u);
  EXPECT_EQ(SearchCategories()[0], GBK("分类"));
  EXPECT_EQ(SearchCategories()[9], GBK("目录"));
  // The sizes stand in category order. Category 0 offers only the placeholder type, and category 9
  // has no types, so the loop must skip it before it reads `types[0]`.
  const size_t counts[] = {1, 24, 38, 36, 26, 29, 7, 20, 10, 0};
  for (int c = 0; c < kCategoryCount; ++c) {
    const std::vector<std::string>& types = CategoryTypes(c);
    ASSERT_EQ(types.size(), counts[c]) << c;
    if (types.empty()) continue;
    EXPECT_EQ(types[0], c == 8 ? GBK("全部") : NoTypeText()) << c;
  }
  EXPECT_EQ(CategoryTypes(2)[1], "mp3");
  EXPECT_EQ(CategoryTypes(3).back(), "sub");
  // Entries of a type list need not be unique: category 3 holds "vob" twice, and both count
  // towards its 36 entries.
  EXPECT_EQ(std::count(CategoryTypes(3).begin(), CategoryTypes(3).end(), "vob"), 2);
  // An index outside 0 to 9 gives an empty list on either side, while `NormalizeCategory` turns it
  // into category 0; 9 is the last index it keeps.
  EXPECT_TRUE(CategoryTypes(-1).empty());
  EXPECT_TRUE(CategoryTypes(10).empty());
  EXPECT_EQ(NormalizeCategory(10), 0);
  EXPECT_EQ(NormalizeCategory(-1), 0);
  EXPECT_EQ(NormalizeCategory(9), 9);
}

TEST(TopPaneSearchTest, KeywordRule) {
  SensitiveWordList words;
  words.words = {"bad"};
  struct Case {
    std::string keyword;
    KeywordVerdict verdict;
  };
  // Length counts in bytes and two are enough, so one Chinese character passes where one letter
  // does not. The word match ignores case and blanks ("B A D" matches "bad") and also finds the
  // word inside a longer text.
  const Case cases[] = {
      {"", KeywordVerdict::TooShort},       {"a", KeywordVerdict::TooShort},
      {"ab", KeywordVerdict::Ok},           {GBK("中"), KeywordVerdict::Ok},  // one Chinese character: 2 bytes
      {"B A D", KeywordVerdict::Sensitive}, {"a bad one", KeywordVerdict::Sensitive},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckKeyword(c.keyword, words), c.verdict) << c.keyword;
  words.words = {"x"};
  // A one-byte keyword is also too short, so this result shows which check wins when both apply.
  EXPECT_EQ(CheckKeyword("x", words), KeywordVerdict::Sensitive);  // the word list first
  EXPECT_EQ(KeywordRefusalText(KeywordVerdict::Sensitive), GBK("您输入的查询词太敏感!"));
  EXPECT_EQ(KeywordRefusalText(KeywordVerdict::TooShort), GBK("您输入的查询词过短,请重新输入"));
  EXPECT_EQ(KeywordRefusalText(KeywordVerdict::Ok), "");
}

TEST(TopPaneSearchTest, TypeTextsAndCuts) {
  EXPECT_EQ(SearchTypeFilter(NoTypeText()), "|");
  EXPECT_EQ(SearchTypeFilter("mp3"), "mp3|");
  EXPECT_EQ(SearchTypeFilter(GBK("全部")), GBK("全部") + "|");  // only "类型" stands for no type

  const std::string chinese30 = [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += GBK("中");
    return s;
  }();
  struct Case {
    std::string text;
    size_t expected;
  };
  // The limit is 59 bytes. Thirty Chinese characters take 60, and a cut at 59 would keep only the
  // first byte of the last one, so the cut falls back to 58. With "a" in front the text has 61
  // bytes, and 1 + 29 * 2 lands exactly on 59.
  const Case cases[] = {
      {std::string(70, 'a'), 59},
      {std::string(59, 'a'), 59},
      {chinese30, 58},        // never half a character
      {"a" + chinese30, 59},  // 1 + 29 characters
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToBytes(c.text, kKeywordBytes).size(), c.expected) << c.text;
  // The text has four bytes and the third is the first half of the character, so the whole
  // character goes and two bytes remain.
  EXPECT_EQ(CutToBytes("ab" + GBK("中"), 3), "ab");
}

TEST(TopPaneSearchTest, WebSearchAddress) {
  const std::string base = "http://find.test:8080/search?q=";
  struct Case {
    std::string keyword;
    int category;
    std::string type;
    std::string address;
  };
  // Categories 1 to 8 shown here send their own number as `type`; category 0 sends 255 and
  // category 9 sends 128. Category 12 is out of range and is treated as 0, hence 255 again. In the
  // keyword a blank becomes "+" and GBK bytes are percent-encoded, while the file type is appended
  // as it is after one blank. That blank stays even when there is no type to follow it.
  const Case cases[] = {
      {"a b", 0, NoTypeText(), base + "a+b &st=1&type=255&MID=1000&SRC=1"},
      {"ab", 9, "", base + "ab &st=1&type=128&MID=1000&SRC=1"},
      {"ab", 3, "avi", base + "ab avi&st=1&type=3&MID=1000&SRC=1"},
      {"ab", 8, GBK("全部"), base + "ab " + GBK("全部") + "&st=1&type=8&MID=1000&SRC=1"},
      {"ab", 12, NoTypeText(), base + "ab &st=1&type=255&MID=1000&SRC=1"},
      {GBK("教育"), 1, "jpg", base + "%BD%CC%D3%FD jpg&st=1&type=1&MID=1000&SRC=1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebSearchAddress(base, c.keyword, c.category, c.type, "1000"), c.address) << c.address;
  }
  // The browser gets the blank as "%20", a well-formed address.
  const std::string opened = BlanksEscaped(cases[0].address);
  // Only the blank before "&st" is left to escape; the "+" that came from the keyword's own blank
  // is not touched.
  EXPECT_EQ(opened, base + "a+b%20&st=1&type=255&MID=1000&SRC=1");
  EXPECT_TRUE(IsWebAddress(opened));
  // Escaping does not make every address acceptable: the scheme still decides, and a "file:" base
  // is refused.
  EXPECT_FALSE(IsWebAddress(BlanksEscaped(WebSearchAddress("file:///etc/", "ab", 0, NoTypeText(), "1"))));
}

TEST(TopPaneSearchTest, RecentEntriesAndTypedAddresses) {
  // A new entry goes to the front. An entry found anywhere in the list returns false and is not
  // moved up: adding "b" again leaves it second.
  std::vector<std::string> list{"b"};
  EXPECT_TRUE(AddRecentEntry(list, "a"));
  EXPECT_FALSE(AddRecentEntry(list, "a"));
  EXPECT_FALSE(AddRecentEntry(list, "b"));
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
  // Blanks and tabs go from both ends only; a blank inside the address stays.
  EXPECT_EQ(TrimTypedAddress(" \t1000 \t"), "1000");
  EXPECT_EQ(TrimTypedAddress("http://a.test/x y"), "http://a.test/x y");
  EXPECT_EQ(TrimTypedAddress(" \t \t"), "");  // passes the emptiness test, handed on empty
}

// Fixed picture sizes for the layout tests, so that the expected rectangles can be worked out by
// hand and do not depend on a skin.
TopPanePictures Pictures() {
  TopPanePictures p;
  p.titleHeight = 30;
  p.leftWidth = 4;
  p.rightWidth = 4;
  p.search = {54, 22};
  p.go = {44, 20};
  p.captionBar = {92, 26};
  p.boxHeight = 22;
  return p;
}

TEST(TopPaneRulesTest, LayoutAtTheDefaultWidth) {
  // The pictures drive many of these numbers. The caption buttons end 12 short of the right side,
  // 1152 - 12 = 1140, and start one picture width earlier, at 1140 - 92 = 1048. The go button
  // spans 1143 - 44 = 1099 to 1143, and the address box stops 5 before it, at 1094. The button bar
  // fills what is left under the advertisement, from 78 to 108.
  const TopPaneLayout l = LayOutTopPane(1152, 108, Pictures());
  EXPECT_EQ(l.captionButtons, (PixelRect{1048, 0, 1140, 26}));
  EXPECT_EQ(l.skinButton, (PixelRect{1018, 6, 1036, 24}));
  EXPECT_EQ(l.advert, (PixelRect{4, 30, 484, 78}));
  EXPECT_EQ(l.keywordBox, (PixelRect{500, 32, 912, 54}));
  EXPECT_EQ(l.categoryBox, (PixelRect{917, 32, 969, 54}));
  EXPECT_EQ(l.typeBox, (PixelRect{973, 32, 1025, 54}));
  EXPECT_EQ(l.searchButton, (PixelRect{1030, 32, 1084, 52}));
  EXPECT_EQ(l.advancedButton, (PixelRect{1093, 32, 1143, 52}));
  EXPECT_EQ(l.goButton, (PixelRect{1099, 56, 1143, 76}));
  EXPECT_EQ(l.addressBox, (PixelRect{500, 55, 1094, 77}));
  EXPECT_EQ(l.menuBar, (PixelRect{4, 78, 1148, 108}));
}

// The go button keeps its picture's size and the button bar the room under the advertisement
// strip: nothing reaches into the frame's sides or below the pane.
TEST(TopPaneRulesTest, EveryChildFitsItsRow) {
  const TopPanePictures p = Pictures();
  // A narrower and a wider pane than the default, because the exact numbers above cover 1152
  // alone.
  for (const int width : {900, 1152, 1600}) {
    const TopPaneLayout l = LayOutTopPane(width, 108, p);
    const PixelRect inside{p.leftWidth, 0, width - p.rightWidth, 108};
    for (const PixelRect& r : {l.captionButtons, l.skinButton, l.advert, l.keywordBox, l.categoryBox, l.typeBox,
                               l.searchButton, l.advancedButton, l.addressBox, l.goButton, l.menuBar}) {
      // A rectangle equals its intersection with `inside` only when no part of it sticks out, so
      // one comparison checks all four sides.
      EXPECT_EQ(r.Intersect(inside), r) << width << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
    EXPECT_EQ(l.goButton.Width(), p.go.width);
    EXPECT_EQ(l.goButton.Height(), p.go.height);
    EXPECT_EQ(l.menuBar.top, l.advert.bottom);
    EXPECT_EQ(l.menuBar.bottom, 108);
    EXPECT_LE(l.keywordBox.bottom, l.addressBox.top);
    EXPECT_LE(l.addressBox.bottom, l.menuBar.top);
    EXPECT_LT(l.addressBox.right, l.goButton.left);
    EXPECT_LE(l.advert.right, l.keywordBox.left);
  }
}

TEST(TopPaneRulesTest, PressesInThePane) {
  const PixelRect window{0, 0, 1152, 820};
  struct Case {
    PixelPoint point;
    bool fitted;
    TopPress what;
    ResizeZone zone;
  };
  // The window's edges come before the title strip: y = 3 lies in the strip but resizes, and y =
  // 15 moves the window. The strip is 30 high with its end excluded, so 29 still moves and 30 does
  // not. In a fitted window both the edge and the strip give up their meaning.
  const Case cases[] = {
      {{5, 3}, false, TopPress::Resize, ResizeZone::TopLeft},
      {{1145, 3}, false, TopPress::Resize, ResizeZone::TopRight},
      {{600, 3}, false, TopPress::Resize, ResizeZone::Top},
      {{3, 60}, false, TopPress::Resize, ResizeZone::Left},
      {{1149, 60}, false, TopPress::Resize, ResizeZone::Right},
      {{600, 15}, false, TopPress::Move, ResizeZone::None},  // the title strip
      {{600, 29}, false, TopPress::Move, ResizeZone::None},
      {{600, 30}, false, TopPress::Default, ResizeZone::None},
      {{5, 3}, true, TopPress::Default, ResizeZone::None},  // fitted: nothing of its own
      {{600, 15}, true, TopPress::Default, ResizeZone::None},
  };
  for (const Case& c : cases) {
    const TopPressDecision d = DecideTopPanePress(c.point, window, 1152, 30, c.fitted);
    EXPECT_EQ(d.what, c.what) << c.point.x << "," << c.point.y;
    EXPECT_EQ(d.zone, c.zone) << c.point.x << "," << c.point.y;
  }
}

TEST(TopPaneRulesTest, DoubleClicksInTheTitleStrip) {
  // The closing area is 34 wide with its end excluded: x = 10 closes, while x = 34 already toggles
  // the fit. Below the strip, from y = 30 on, a double click does nothing.
  const PixelSize topLeft{34, 30};
  EXPECT_EQ(DecideTopPaneDoubleClick({10, 10}, 1152, topLeft, 30), TopDoubleClick::Close);
  EXPECT_EQ(DecideTopPaneDoubleClick({34, 10}, 1152, topLeft, 30), TopDoubleClick::ToggleFit);
  EXPECT_EQ(DecideTopPaneDoubleClick({1000, 29}, 1152, topLeft, 30), TopDoubleClick::ToggleFit);
  EXPECT_EQ(DecideTopPaneDoubleClick({1000, 30}, 1152, topLeft, 30), TopDoubleClick::None);
}

TEST(TopPaneRulesTest, KeysOfTheBoxes) {
  using A = TopKeyAction;
  using B = TopKeyBox;
  struct Case {
    int key;
    bool control;
    B box;
    A action;
  };
  // The same key can differ by box and by control state. 'G' with control works in the keyword box
  // only, 'Z' works in both boxes, and 'C' needs control and a box. Whatever has no rule, such as
  // 'A' with control, gives `Pass`.
  const Case cases[] = {
      {13, false, B::Keyword, A::Search},   {13, false, B::Address, A::GoAddress}, {13, false, B::None, A::Pass},
      {16, true, B::None, A::Consume},      {32, true, B::Keyword, A::Consume},    {32, false, B::Keyword, A::Pass},
      {'C', true, B::Keyword, A::Copy},     {'C', true, B::None, A::Pass},         {'C', false, B::Keyword, A::Pass},
      {'V', true, B::Address, A::Paste},    {'X', true, B::Address, A::Cut},       {'Z', true, B::Keyword, A::SwapUndo},
      {'Z', true, B::Address, A::SwapUndo}, {'G', true, B::Keyword, A::Credits},   {'G', true, B::Address, A::Pass},
      {'A', true, B::Keyword, A::Pass},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideTopPaneKey(c.key, c.control, c.box), c.action) << c.key;
  // An unknown name gives a null pointer, so this check has to stop the test before the next line
  // dereferences the result.
  ASSERT_NE(CreditsHeadingFor(GBK("周立")), nullptr);
  EXPECT_NE(CreditsHeadingFor(GBK("周立"))->find(GBK("核心开发者")), std::string::npos);
  EXPECT_EQ(CreditsHeadingFor("Zhou"), nullptr);
}

TEST(TopPaneRulesTest, SkinCycleSkipsTheSkinInUse) {
  struct Case {
    int index;
    std::string current;
    int next;
    std::string skin;
  };
  // Each step goes to the index after the given one, passes over the skin in use and wraps after
  // 2. From 0 with "sea" in use, 1 is skipped and 2 is chosen; from 1 with "olive" in use, 2 is
  // skipped and the cycle returns to 0.
  const Case cases[] = {
      {kFirstSkinIndex, "sea", 0, "pink"},  // the first press: pink
      {kFirstSkinIndex, "pink", 1, "sea"},  // unless pink is in use
      {0, "sea", 2, "olive"},
      {1, "olive", 0, "pink"},
  };
  for (const Case& c : cases) {
    const SkinStep step = NextSkin(c.index, c.current);
    EXPECT_EQ(step.index, c.next);
    EXPECT_EQ(step.skin, c.skin);
  }
}

}  // namespace
