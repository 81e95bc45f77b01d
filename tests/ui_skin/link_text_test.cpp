#include "ui/skin/core/link_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The shown text with links in brackets, and the runs as "text=code".
std::string Shown(const RenderedLinkText& r) {
  std::string out;
  for (const LinkTextPiece& p : r.pieces) out += p.link ? "[" + p.text + "]" : p.text;
  return out;
}
std::string Runs(const RenderedLinkText& r) {
  std::string out;
  for (const LinkRun& run : r.runs) out += (out.empty() ? "" : ",") + run.text + "=" + std::to_string(run.code);
  return out;
}

TEST(LinkTextTest, PlaceholdersBecomeLinkRuns) {
  struct Case {
    std::string text, shown, runs;
  };
  const std::vector<Case> cases = {
      {"plain text only", "plain text only", ""},
      {"see <%$alpha$#5#%> now", "see  [alpha] now", "alpha=5"},
      {"<%$a$#1#%><%$b$#-2#%>", " [a] [b]", "a=1,b=-2"},
      {"<%$x$# 7z#%>", " [x]", "x=7"},                        // blanks before the number, reading stops at "z"
      {"<%$zero$#0#%> stays", "$zero$#0# stays", ""},         // code 0: no run, the text remains
      {"<%$nocode$%>", "$nocode$", ""},                       // no number: code 0
      {"<%$$#4#%>", "$$#4#", ""},                             // empty link text
      {"<%$<b>ig$#9#%>", " [big]", "big=9"},                  // <, % and > are removed
      {"<%$d$#3#%> and <%$d$#3#%>", " [d] and  [d]", "d=3"},  // the same placeholder: one run
      {"<%$e$#3#%> and <%$e$#4#%>", " [e] and  [e]", "e=3,e=4"},
      {"open <%$never", "open <%$never", ""},  // no "%>": shown as it is
      {"a <%$l$#8#%> b <%$m$#", "a  [l] b <%$m$#", "l=8"},
  };
  for (const Case& c : cases) {
    const RenderedLinkText r = RenderLinkText(c.text);
    EXPECT_EQ(Shown(r), c.shown) << c.text;
    EXPECT_EQ(Runs(r), c.runs) << c.text;
  }
  std::vector<LinkRun> runs;
  EXPECT_FALSE(AddLinkRun(runs, "", {}, 3));
  EXPECT_FALSE(AddLinkRun(runs, "x", {}, 0));
  EXPECT_TRUE(AddLinkRun(runs, "x", {}, -1));
}

TEST(LinkTextTest, HitTestStopsAtTheFirstRunNotFoundOnTheScreen) {
  const std::vector<LinkRun> runs = {
      {{10, 0, 50, 16}, "alpha", 1},
      {{60, 0, 90, 16}, "beta", 2},
      {{}, "gamma", 3},
      {{100, 0, 140, 16}, "delta", 4},
  };
  EXPECT_EQ(HitTestLink(runs, {10, 0}), 0);
  EXPECT_EQ(HitTestLink(runs, {75, 8}), 1);
  EXPECT_EQ(HitTestLink(runs, {50, 8}), -1);   // right edge is outside
  EXPECT_EQ(HitTestLink(runs, {110, 8}), -1);  // behind the run that has no place
  EXPECT_EQ(HitTestLink({}, {0, 0}), -1);
}

TEST(LinkTextTest, TokensAndTheirReplacement) {
  const std::string text = "<%$one$#1#%> <%$two$#2#%> again <%$one$#1#%>";
  EXPECT_EQ(GetLinkToken(text, 0), "$one$");
  EXPECT_EQ(GetLinkToken(text, 1), "$two$");
  EXPECT_EQ(GetLinkToken(text, 2), "$one$");
  EXPECT_EQ(GetLinkToken(text, 3), "");
  EXPECT_EQ(GetLinkToken(text, -1), "");
  EXPECT_EQ(ReplaceLinkToken(text, 0, "uno"), "<%$uno$#1#%> <%$two$#2#%> again <%$uno$#1#%>");
  EXPECT_EQ(ReplaceLinkToken(text, 7, "x"), text);
  EXPECT_EQ(GetLinkToken("a $lonely", 0), "");
}

TEST(LinkTextTest, WholeWordSearchAndTrimming) {
  const std::wstring text = L" alphabet alpha beta_ beta";
  EXPECT_EQ(FindWholeWord(text, L"alpha", 0), 10u);
  EXPECT_EQ(FindWholeWord(text, L"beta", 0), 22u);
  EXPECT_EQ(FindWholeWord(text, L"Alpha", 0), std::wstring::npos);
  EXPECT_EQ(FindWholeWord(text, L"alpha", 11), std::wstring::npos);
  EXPECT_EQ(FindWholeWord(L"\u94fe\u63a5\u8bf7", L"\u94fe\u63a5", 0), 0u);  // Chinese text around is no word
  EXPECT_EQ(FindWholeWord(L"x\u94fe\u63a5", L"\u94fe\u63a5", 0), std::wstring::npos);
  EXPECT_EQ(FindWholeWord(text, L"", 0), std::wstring::npos);
  EXPECT_EQ(AppendTrimCount(125000), 0u);
  EXPECT_EQ(AppendTrimCount(125001), 50000u);
}

TEST(LinkTextTest, OnlyRunsTooLongToLayOutGetPlacesToBreak) {
  const std::wstring z(1, kLineBreakChance);
  const std::wstring run256(256, L'x');
  const std::wstring chunk(32, L'x');
  std::wstring broken257;  // 257 characters: eight chunks of 32, then one
  for (int i = 0; i < 8; ++i) broken257 += chunk + z;
  broken257 += L"x";
  struct Case {
    std::wstring in;
    std::wstring out;
  };
  const Case cases[] = {
      {L"", L""},
      {L"hello world\n", L"hello world\n"},
      {run256, run256},  // as long as a long address: kept whole
      {run256 + L"x", broken257},
      {L"a " + run256 + L"x\nb", L"a " + broken257 + L"\nb"},
      // CJK characters break lines themselves: a long run of them is left alone.
      {std::wstring(400, L'\u4e2d'), std::wstring(400, L'\u4e2d')},
      {run256 + L"\u4e2d" + run256, run256 + L"\u4e2d" + run256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BreakLongRuns(c.in), c.out) << c.in.size();
  }
  // The peer's flood: 6,800 characters of one run come back whole once the breaks are taken out.
  const std::wstring flood = L"7 " + std::wstring(6798, L'x');
  std::wstring shown = BreakLongRuns(flood);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), kLineBreakChance), (6798 + 31) / 32 - 1);
  std::erase(shown, kLineBreakChance);
  EXPECT_EQ(shown, flood);
}

}  // namespace
