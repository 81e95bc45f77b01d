/*
 * Feeds fixed texts to the functions that decide what the browser does with an address, how a tab
 * is named, when the fallback page is shown and what a posting page contains, and compares the
 * results. The last test does the same for the colours handed to pages. Most checks run from
 * tables whose rows double as a list of the rules, so a new rule is best added as a row. The tests
 * share no state and may run in any order.
 */
#include "ui/core/browser_rules.h"

#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/page_colors.h"
#include "ui/core/skin_colors.h"
#include "ui/core/tab_strip_model.h"

namespace {

// The scheme is matched without regard to case, and for http and ftp the file's extension then
// decides. An .exe over http is a download, while the same file over https just proceeds, as does
// an address ending in a slash or in a name without extension.
TEST(BrowserRulesTest, Navigations) {
  using Kind = NavigationAction::Kind;
  const struct {
    std::string url;
    Kind kind;
    // Set only for downloads, to tell which protocol fetches the file: an ordinary http page has
    // both false. The file name is likewise empty then, and otherwise keeps its case, as in
    // SETUP.EXE.
    bool ftp, http;
    std::string fileName;
  } cases[] = {
      {"http://www.example.com/setup.exe", NavigationAction::kDownload, false, true, "setup.exe"},
      {"http://www.example.com/music.mp3", NavigationAction::kDownload, false, true, "music.mp3"},
      {"HTTP://WWW.EXAMPLE.COM/SETUP.EXE", NavigationAction::kDownload, false, true, "SETUP.EXE"},
      {"ftp://ftp.example.com/pub/a.zip", NavigationAction::kDownload, true, false, "a.zip"},
      {"http://www.example.com/page.html", NavigationAction::kProceed, false, false, ""},
      {"http://www.example.com/page.asp", NavigationAction::kProceed, false, false, ""},
      {"http://www.example.com/folder/", NavigationAction::kProceed, false, false, ""},
      {"http://www.example.com/name", NavigationAction::kProceed, false, false, ""},
      {"https://www.example.com/setup.exe", NavigationAction::kProceed, false, false, ""},
      {"file:///opt/vorn/a.zip", NavigationAction::kProceed, false, false, ""},
      {"about:blank", NavigationAction::kProceed, false, false, ""},
      {"vorn://12345/music", NavigationAction::kProgramLink, false, false, ""},
      {"VORN://12345", NavigationAction::kProgramLink, false, false, ""},
  };
  for (const auto& c : cases) {
    const NavigationAction action = DecideNavigation(c.url);
    EXPECT_EQ(action.kind, c.kind) << c.url;
    EXPECT_EQ(action.ftp, c.ftp) << c.url;
    EXPECT_EQ(action.http, c.http) << c.url;
    EXPECT_EQ(action.fileName, c.fileName) << c.url;
  }
}

TEST(BrowserRulesTest, AddressesTheBrowserLoads) {
  const struct {
    std::string text;
    std::string address;
  } cases[] = {
      {"http://www.example.com/", "http://www.example.com/"},
      {"file:///tmp/a.html", "file:///tmp/a.html"},
      {"about:blank", "about:blank"},
      {"www.example.com", "http://www.example.com"},
      {"www.example.com:8080/a", "http://www.example.com:8080/a"},
      {"/opt/vorn/History\\tj1.html", "file:///opt/vorn/History/tj1.html"},
      {"/opt/my files/a#b.html", "file:///opt/my%20files/a%23b.html"},
      {"/opt/" + GBK("推荐") + ".html", "file:///opt/%E6%8E%A8%E8%8D%90.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(BrowserAddress(c.text), c.address) << c.text;
}

TEST(BrowserRulesTest, TabTitlesAndTheAddressBox) {
  const std::string dir = "/opt/Vorn/";
  // The same file as dir plus flash/vorn_local_home.html, written as an address.
  const std::string fallback = "file:///opt/Vorn/flash/vorn_local_home.html";
  struct Case {
    // The four texts are the page's address, its title, the fallback page's address and the
    // address that page stands in for. With the last one empty, the fallback page counts as an
    // ordinary page.
    WebPageShown page;
    std::string title;
  };
  const Case cases[] = {
      // The recommendation page, whatever its title.
      {{"file:///opt/Vorn/History/tj1.html", "tj", "", ""}, GBK(" 个性化推荐 ")},
      {{"FILE:///opt/vorn/history/TJ1.html", "", "", ""}, GBK(" 个性化推荐 ")},
      // A page by its title; without one (or titled with its address) by its address.
      {{"http://WWW.Example.com/A.html", GBK("例子 & 说明"), "", ""}, GBK("例子 & 说明")},
      {{"http://WWW.Example.com/A.html", "", "", ""}, "http://www.example.com/a.html"},
      {{"http://www.example.com/a.html", "http://www.example.com/a.html", "", ""}, "http://www.example.com/a.html"},
      // The fallback page shown in place of an address names the tab with that address, never
      // with its own file path.
      {{fallback, "Vorn", fallback, "http://unreachable.invalid/news.html"}, "http://unreachable.invalid/news.html"},
      // A page reached from there is named as any other.
      {{"http://www.example.com/", "Example", fallback, "http://unreachable.invalid/news.html"}, "Example"},
      // The local page opened by itself is named by its title.
      {{fallback, "Vorn", fallback, ""}, "Vorn"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebPageTabTitle(c.page, dir), c.title) << c.page.location << " " << c.page.title;
    // Guards each row against showing an install path on a tab, whatever title was expected.
    EXPECT_EQ(WebPageTabTitle(c.page, dir).find("/opt/"), std::string::npos) << c.page.location;
  }
}

// True needs both a first argument of 0 and two equal addresses. With 1 the fallback is not
// repeated, which prevents a loop should the fallback page fail too.
TEST(BrowserRulesTest, FallsBackOnceForTheLoadItWasWaitingFor) {
  EXPECT_TRUE(FallBackAfterError(0, "http://a.invalid/", "http://a.invalid/"));
  EXPECT_FALSE(FallBackAfterError(1, "http://a.invalid/", "http://a.invalid/"));
  EXPECT_FALSE(FallBackAfterError(0, "http://old.invalid/", "http://a.invalid/"));  // replaced by a newer load
}

TEST(BrowserRulesTest, PostPageSubmitsItsFieldsToTheTarget) {
  // The fields cover a plain value, one with characters that are special in HTML, an empty value
  // and a name without an equals sign. The last two both end up with value="".
  const std::string page = BuildPostPage("uid=12&name=a\"b<c>&empty=&flag", "http://web.example.com/setCookie.html");
  EXPECT_NE(page.find("<meta charset=\"UTF-8\">"), std::string::npos);
  EXPECT_NE(page.find("onload=\"document.forms[0].submit()\""), std::string::npos);
  EXPECT_NE(page.find("method=\"post\""), std::string::npos);
  EXPECT_NE(page.find("action=\"http://web.example.com/setCookie.html\""), std::string::npos);
  EXPECT_NE(page.find("name=\"uid\" value=\"12\""), std::string::npos);
  // The quote must be escaped, or it would end the value attribute early and the rest would be
  // read as markup.
  EXPECT_NE(page.find("name=\"name\" value=\"a&quot;b&lt;c&gt;\""), std::string::npos);
  EXPECT_NE(page.find("name=\"empty\" value=\"\""), std::string::npos);
  EXPECT_NE(page.find("name=\"flag\" value=\"\""), std::string::npos);
  // Searches the whole page, so an unescaped copy of the value anywhere else would fail as well.
  EXPECT_EQ(page.find("<c>"), std::string::npos);
}

}  // namespace

// Every page gets each skin's colours as the variables the program's pages name.
TEST(BrowserRulesTest, PagesTakeTheSkinsColours) {
  // The local home page ships in the install folder; the program folder has none of its own.
  EXPECT_EQ(LocalHomePageAddress("/nonexistent/home/", GBK("/opt/我的 Vorn/")),
            "file:///opt/%E6%88%91%E7%9A%84%20Vorn/flash/vorn_local_home.html");
  // Each expected text is a variable's name and its colour as two quoted arguments, the way the
  // script passes them, so a right colour under a wrong name fails too.
  const struct {
    SkinKind kind;
    const char* text;
    const char* band;
    const char* rule;
  } skins[] = {
      {SkinKind::Sea, "'--vorn-text','#1b4078'", "'--vorn-band','#a7e1fe'", "'--vorn-rule','#80add6'"},
      {SkinKind::Olive, "'--vorn-text','#557153'", "'--vorn-band','#abf99d'", "'--vorn-rule','#7bc5a0'"},
      {SkinKind::Pink, "'--vorn-text','#85056f'", "'--vorn-band','#f7ccf5'", "'--vorn-rule','#f69ae7'"},
  };
  for (const auto& s : skins) {
    const std::string script = SkinColorsScript(BuiltInSkinColors(s.kind));
    EXPECT_NE(script.find(s.text), std::string::npos) << SkinName(s.kind);
    EXPECT_NE(script.find(s.band), std::string::npos) << SkinName(s.kind);
    EXPECT_NE(script.find(s.rule), std::string::npos) << SkinName(s.kind);
  }
  // The defaults a page names are the sea skin's, for the same variables.
  const std::string defaults = PageColorDefaults();
  const std::string set = SkinColorsScript(BuiltInSkinColors(SkinKind::Sea));
  // Goes through the program's own table of variables, so a new variable is covered without
  // changing the test.
  for (const PageColorVariable& variable : kPageColorVariables) {
    // The expected colour comes from the sea skin by the variable's entry and is sought in two
    // notations. A variable --x with #1b4078 must read --x:#1b4078; in the defaults and
    // '--x','#1b4078' in the script.
    const std::string value = CssColor(BuiltInSkinColors(SkinKind::Sea)[variable.entry]);
    EXPECT_NE(defaults.find(std::string(variable.name) + ":" + value + ";"), std::string::npos) << variable.name;
    EXPECT_NE(set.find(std::string("'") + variable.name + "','" + value + "'"), std::string::npos) << variable.name;
  }
}
