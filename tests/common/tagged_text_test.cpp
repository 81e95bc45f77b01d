/*
 * Pins how values are found, walked, replaced and removed in tagged text, where three variants of
 * the same functions differ in small ways. The parameterised tests run each table once per variant
 * and pick the expected column with Index, so a row shows side by side where the variants part.
 * The plain tests at the end cover the namespaces bound to one variant and the helpers that take
 * no variant. Functions that change their document or position work on a copy of the case's value,
 * and both the result and what is left are compared.
 */
#include "common/tagged_text.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using taggedtext::npos;
using V = TaggedTextVariant;

// Expected results per variant, in the order Service, Bridge, UserInterface.
template <typename T>
using PerVariant = std::array<T, 3>;

// The enumerators must keep the values 0, 1 and 2 in the column order of PerVariant; reordering
// them would compare a variant with another's results, and the array access is not range-checked.
size_t Index(V v) { return static_cast<size_t>(v); }

// GoogleTest puts this into the test's name, so it must be unique for each variant and hold only
// letters, digits or underscores.
std::string VariantName(const testing::TestParamInfo<V>& info) {
  switch (info.param) {
    case V::Service:
      return "Service";
    case V::Bridge:
      return "Bridge";
    case V::UserInterface:
      return "UserInterface";
  }
  return "Unknown";
}

class TaggedTextVariantTest : public testing::TestWithParam<V> {};

TEST_P(TaggedTextVariantTest, GetValue) {
  struct Case {
    const char* what;
    std::string doc;
    std::string tag;
    PerVariant<std::string> expected;
  };
  // Service and Bridge end the value at the first close tag, UserInterface at the last one. So two
  // elements in a row give "1" for the first two, but everything from the first value to the
  // second for the third. An empty result does not tell a missing tag from an empty element.
  const std::vector<Case> cases = {
      {"plain element", "<a>1</a>\n", "a", {"1", "1", "1"}},
      {"two in a row", "<a>1</a>\n<a>2</a>\n", "a", {"1", "1", "1</a>\n<a>2"}},
      {"empty form", "<a/>\n", "a", {"", "", ""}},
      {"open directly closed", "<a></a>\n", "a", {"", "", ""}},
      {"missing tag", "<b>1</b>\n", "a", {"", "", ""}},
      {"tags differ in case", "<A>1</A>\n", "a", {"", "", ""}},
      {"only a one-letter close tag", "xyz</a>", "a", {"", "", "z"}},
      {"value holds its own tag", "<a><a>in</a>out</a>\n", "a", {"<a>in", "<a>in", "<a>in</a>out"}},
      {"close before open", "</a><a>x", "a", {"", "", ""}},
      {"open tag at the very end", "<a>", "a", {"", "", ""}},
      {"value kept unescaped", "<a>x&amp;<y></a>", "a", {"x&amp;<y>", "x&amp;<y>", "x&amp;<y>"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(taggedtext::GetValue(GetParam(), c.doc, c.tag), c.expected[Index(GetParam())]) << c.what;
  }
}

TEST_P(TaggedTextVariantTest, GetValueAt) {
  struct Case {
    const char* what;
    std::string doc;
    size_t pos;
    PerVariant<std::string> value;
    PerVariant<size_t> posAfter;
  };
  // The second element's open tag is at 9 and its value at 12: Service and Bridge leave pos on the
  // tag, UserInterface on the value. An empty value need not mean the end: in "x</H><H>2</H>" the
  // call only moves pos to 5, behind the stray close tag, where an element starts.
  const std::string two = "<H>1</H>\n<H>22</H>\n";
  const std::vector<Case> cases = {
      {"first element", two, 0, {"1", "1", "1"}, {0, 0, 3}},
      {"second element", two, 8, {"22", "22", "22"}, {9, 9, 12}},
      {"past the last element", two, 18, {"", "", ""}, {18, 18, 18}},
      // The desktop program's copy passes over a close tag without its open tag, so that the
      // next look goes on behind it (not from the head of the document again).
      {"open tag missing after pos", "<H>1</H>", 1, {"", "", ""}, {1, 1, 8}},
      {"a close tag before the element", "x</H><H>2</H>", 0, {"", "", ""}, {5, 5, 5}},
      {"open tag only after the close tag", "</H><H>", 0, {"", "", ""}, {4, 4, 4}},
  };
  for (const auto& c : cases) {
    size_t pos = c.pos;
    EXPECT_EQ(taggedtext::GetValueAt(GetParam(), c.doc, "H", pos), c.value[Index(GetParam())]) << c.what;
    EXPECT_EQ(pos, c.posAfter[Index(GetParam())]) << c.what;
  }
}

TEST_P(TaggedTextVariantTest, FindElement) {
  struct Case {
    const char* what;
    std::string doc;
    PerVariant<bool> expected;
  };
  // Bridge alone does not find an element that is opened and directly closed, though it does find
  // the empty form. A close tag that stands before the open tag does not complete an element.
  const std::vector<Case> cases = {
      {"empty form", "x<a/>\n", {true, true, true}},
      {"with a value", "<a>v</a>\n", {true, true, true}},
      {"open directly closed", "<a></a>\n", {true, false, true}},
      {"no close tag", "<a>v", {false, false, false}},
      {"open tag at the very end", "x</a><a>", {false, false, false}},
      {"absent", "<b>v</b>", {false, false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(taggedtext::FindElement(GetParam(), c.doc, "a"), c.expected[Index(GetParam())]) << c.what;
  }
}

using Children = std::vector<std::pair<std::string, std::string>>;

Children Walk(V v, const std::string& doc) {
  Children out;
  std::string tag, value;
  size_t pos = 0;
  while (taggedtext::SplitChildren(v, doc, tag, value, pos)) {
    out.emplace_back(tag, value);
    // Stops at 11 pairs, more than any case expects, so an endless walk ends as a failed
    // comparison instead of a hang.
    if (out.size() > 10) break;  // a walk that fails to advance
  }
  return out;
}

TEST_P(TaggedTextVariantTest, SplitChildren) {
  struct Case {
    const char* what;
    std::string doc;
    PerVariant<Children> expected;
  };
  const Children three = {{"a", "1"}, {"b", ""}, {"c", "3"}};
  const Children none;
  // For Service and Bridge a directly closed element ends the walk, so the b after it is not
  // reached either; UserInterface reports it with an empty value and goes on.
  const std::vector<Case> cases = {
      {"full, empty and full form", "<a>1</a>\n<b/>\n<c>3</c>\n", {three, three, three}},
      {"first element directly closed", "<a></a>\n<b>2</b>\n", {none, none, Children{{"a", ""}, {"b", "2"}}}},
      {"declaration first", "<?xml version=\"1.0\"?>\n<a>1</a>\n", {none, none, none}},
      {"stray close tag", "</a>\n<b>2</b>\n", {none, none, none}},
      {"no close tag", "<a>1", {none, none, none}},
      {"'>' before '<'", "x>y<a/", {none, none, Children{{"a", ""}}}},
      {"nested value kept whole",
       "<g><f>1</f></g>\n",
       {Children{{"g", "<f>1</f>"}}, Children{{"g", "<f>1</f>"}}, Children{{"g", "<f>1</f>"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(GetParam(), c.doc), c.expected[Index(GetParam())]) << c.what;

  // A position beyond the 8-byte document ends the walk and must leave the caller's tag and value
  // as they were.
  std::string tag = "t", value = "v";
  size_t pos = 100;
  EXPECT_FALSE(taggedtext::SplitChildren(GetParam(), "<a>1</a>", tag, value, pos));
  EXPECT_EQ(tag, "t");
  EXPECT_EQ(value, "v");
}

TEST_P(TaggedTextVariantTest, SetValue) {
  struct Case {
    const char* what;
    std::string doc;
    std::string tag;
    std::string value;
    PerVariant<std::string> docAfter;
    PerVariant<bool> result;
  };
  // The result tells whether an element was replaced, not whether the document changed: a missing
  // tag gives false and is still appended, behind the closing </r> rather than inside it. An empty
  // value removes the element and its line breaks for Service and Bridge, while UserInterface
  // writes the empty form. With two elements UserInterface replaces through the last close tag, so
  // the second one is lost.
  const std::vector<Case> cases = {
      {"empty form with CR LF",
       "<a/>\r\nrest",
       "a",
       "v",
       {"<a>v</a>\nrest", "<a>v</a>\nrest", "<a>v</a>\nrest"},
       {true, true, true}},
      {"empty value", "<a/>\r\nrest", "a", "", {"rest", "rest", "<a/>\nrest"}, {true, true, true}},
      {"element followed by text",
       "<a>old</a>tail",
       "a",
       "new",
       {"<a>new</a>tail", "<a>new</a>tail", "<a>new</a>\ntail"},
       {true, true, true}},
      {"two elements",
       "<a>1</a>\n<a>2</a>\nz",
       "a",
       "v",
       {"<a>v</a>\n<a>2</a>\nz", "<a>v</a>\n<a>2</a>\nz", "<a>v</a>\nz"},
       {true, true, true}},
      {"missing tag appended at the very end",
       "<r>\n<x>1</x>\n</r>",
       "a",
       "v",
       {"<r>\n<x>1</x>\n</r><a>v</a>\n", "<r>\n<x>1</x>\n</r><a>v</a>\n", "<r>\n<x>1</x>\n</r><a>v</a>\n"},
       {false, false, false}},
      {"close before open",
       "</a><a>x",
       "a",
       "v",
       {"</a><a>x", "</a><a>x", "</a><a>x<a>v</a>\n"},
       {false, false, false}},
      {"empty tag", "<x>1</x>", "", "v", {"<x>1</x>", "<x>1</x>", "<x>1</x><>v</>\n"}, {false, false, false}},
  };
  for (const auto& c : cases) {
    std::string doc = c.doc;
    EXPECT_EQ(taggedtext::SetValue(GetParam(), doc, c.tag, c.value), c.result[Index(GetParam())]) << c.what;
    EXPECT_EQ(doc, c.docAfter[Index(GetParam())]) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(AllVariants, TaggedTextVariantTest, testing::Values(V::Service, V::Bridge, V::UserInterface),
                         VariantName);

TEST(TaggedTextTest, NamespacesPickTheirVariant) {
  // Each part tells variants apart: the two a elements single out the desktop one, and the
  // directly closed e separates Bridge from Service.
  const std::string doc = "<a>1</a>\n<a>2</a>\n<e></e>\n";
  EXPECT_EQ(svcxml::XmlGetValue(doc, "a"), "1");
  EXPECT_EQ(bridgexml::XmlGetValue(doc, "a"), "1");
  EXPECT_EQ(uixml::XmlGetValue(doc, "a"), "1</a>\n<a>2");
  EXPECT_TRUE(svcxml::XmlFindElement(doc, "e"));
  EXPECT_FALSE(bridgexml::XmlFindElement(doc, "e"));
  EXPECT_TRUE(uixml::XmlFindElement(doc, "e"));
}

// The desktop program's value runs to the last close tag of the whole text, wherever it stands
// (a long answer's value is looked for from its end).
TEST(TaggedTextTest, DesktopValueRunsToTheLastCloseTag) {
  // Each piece is 31 bytes, so the filler is 620000 bytes. With Path at the top, a search from the
  // end has to cross all of it.
  std::string filler;
  for (int i = 0; i < 20000; ++i) filler += "<RI><RP>/x</RP><RN>a</RN></RI>\n";
  const struct {
    const char* what;
    std::string doc;
    std::string tag;
    std::string expected;
  } cases[] = {
      {"a close tag after the value", "<a>1</a>x</a>", "a", "1</a>x"},
      {"a cut close tag and a longer name at the end", "<a>1</a></ab></a", "a", "1"},
      {"the name's letters all around", "<a>aaaa</a>aaaa", "a", "aaaa"},
      {"a close tag that opens the text", "</a>", "a", ""},
      {"a longer name", "<abc>v</abc>x", "abc", "v"},
      {"at the top of a long answer", "<Path>/big</Path>\n<DirList>" + filler + "</DirList>", "Path", "/big"},
      {"at the end of a long answer", "<DirList>" + filler + "</DirList>\n<N>0</N>", "DirList", filler},
      {"not in a long answer", "<Path>/big" + filler, "Path", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(uixml::XmlGetValue(c.doc, c.tag), c.expected) << c.what;
}

// The desktop program's walk through numbered elements goes forward past close tags that have no
// open tag: each call moves behind the one it passed, so the element after a thousand of them
// comes with the thousand-and-first call (it went back to the document's head and stayed there).
TEST(TaggedTextTest, DesktopWalkPassesOverCloseTagsWithoutOpenTags) {
  std::string doc;
  for (int i = 0; i < 1000; ++i) doc += "</H>";
  doc += "<H>v</H>";
  size_t pos = 0;
  int calls = 0;
  std::string value;
  while (value.empty() && calls < 2000) {
    const size_t before = pos;
    value = uixml::XmlGetValueAt(doc, "H", pos);
    ++calls;
    // Each stray close tag is 4 bytes, so pos goes 4, 8 and so on to 4000, where the real element
    // starts. A call that does not advance fails here at once.
    ASSERT_GT(pos, before) << "call " << calls;
  }
  EXPECT_EQ(value, "v");
  EXPECT_EQ(calls, 1001);
}

// The value goes in as it is, without escaping, so it may itself hold elements.
TEST(TaggedTextTest, MakeElement) {
  EXPECT_EQ(taggedtext::MakeElement("a", ""), "<a/>\n");
  EXPECT_EQ(taggedtext::MakeElement("a", "v"), "<a>v</a>\n");
  EXPECT_EQ(taggedtext::MakeElement("a", "<b>&\"'</b>"), "<a><b>&\"'</b></a>\n");
}

TEST(TaggedTextTest, RemoveElement) {
  struct Case {
    const char* what;
    std::string doc;
    std::string tag;
    std::string docAfter;
    bool result;
  };
  // All line breaks directly behind the element go with it, as the two CR LF pairs before y show.
  // When the result is false the document is untouched.
  const std::vector<Case> cases = {
      {"empty form and its line breaks", "<a/>\r\nrest", "a", "rest", true},
      {"full form and its line breaks", "x<a>1</a>\r\n\r\ny", "a", "xy", true},
      {"only the first element", "<a>1</a>\n<a>2</a>\n", "a", "<a>2</a>\n", true},
      {"element at the very end", "x<a>1</a>", "a", "x", true},
      {"close before open", "</a><a>", "a", "</a><a>", false},
      {"no close tag", "<a>1", "a", "<a>1", false},
      {"absent", "<b>1</b>", "a", "<b>1</b>", false},
      {"empty tag", "<>1</>", "", "<>1</>", false},
  };
  for (const auto& c : cases) {
    std::string doc = c.doc;
    EXPECT_EQ(taggedtext::RemoveElement(doc, c.tag), c.result) << c.what;
    EXPECT_EQ(doc, c.docAfter) << c.what;
  }
}

TEST(TaggedTextTest, TakeValue) {
  struct Case {
    const char* what;
    std::string doc;
    std::string value;
    std::string docAfter;
  };
  // The document is cut down to what follows the close tag, line break included. An empty value
  // leaves it unchanged, so a caller that repeats the call would not get past a directly closed
  // element.
  const std::vector<Case> cases = {
      {"text before is dropped", "pre<a>v</a>\npost", "v", "\npost"},
      {"element is the whole document", "<a>v</a>", "v", ""},
      {"open directly closed", "<a></a>rest", "", "<a></a>rest"},
      {"no close tag", "<a>v", "", "<a>v"},
      {"absent", "<b>v</b>", "", "<b>v</b>"},
  };
  for (const auto& c : cases) {
    std::string doc = c.doc;
    EXPECT_EQ(taggedtext::TakeValue(doc, "a"), c.value) << c.what;
    EXPECT_EQ(doc, c.docAfter) << c.what;
  }
}

TEST(TaggedTextTest, Unescape) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"&amp;lt;", "&lt;"},  // the standard less-than entity is not in the table
      {"&amp;gt;", ">"},     // decoded twice
      {"&it;", "<"},        {"&quot;&apos;", "\"'"}, {"&amp;amp;", "&"}, {"a &b; c", "a &b; c"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(taggedtext::Unescape(in), out) << in;
}

TEST(TaggedTextTest, ReplaceAllEndsOnPatternsThatMatchTheirOwnResult) {
  // The result of a replacement is matched again: "aaa" becomes "aa" and then "a". A pattern equal
  // to its own replacement would therefore go on for ever, which the 'b' for 'b' call guards
  // against.
  std::string text = "aaa";
  taggedtext::ReplaceAll(text, "aa", 'a');
  EXPECT_EQ(text, "a");
  text = "abc";
  taggedtext::ReplaceAll(text, "", 'x');
  EXPECT_EQ(text, "abc");
  taggedtext::ReplaceAll(text, "b", 'b');
  EXPECT_EQ(text, "abc");
  taggedtext::ReplaceAll(text, "b", 'c');
  EXPECT_EQ(text, "acc");
}

}  // namespace
