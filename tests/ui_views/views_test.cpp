// The top pane, the left view and the bottom bar with real input: a search typed into the top
// pane reaches the results page (or the web, in the browser), a typed address reaches the right
// view, the left strip switches pages, the bottom bar's start menu runs its commands, the status
// line repaints all of itself, and presses on the frame move and resize the main window.

#include <cstring>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "common/gbk_text.h"
#include "tests/ui_views/view_host.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/views/core/top_pane_rules.h"
#include "ui/skin/color_button.h"
#include "ui/skin/link_static.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/views/core/top_pane_search.h"
#include "ui/core/menu_command_ids.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/skin/wx_text.h"
#include "ui/views/menu_bar_dlg.h"

namespace viewtest {
namespace {

std::string Text(const wxString& text) {
  std::string gbk;
  FromWx(text, gbk);
  return gbk;
}

// The pixels of a rectangle of a window, as the screen shows them.
std::vector<unsigned char> ScreenPixels(wxWindow* window, const wxRect& r) {
  gdk_display_sync(gdk_display_get_default());
  const wxPoint at = window->ClientToScreen(r.GetTopLeft());
  std::vector<unsigned char> bytes;
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), at.x, at.y, r.width, r.height);
  if (!pixbuf) return bytes;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x)
      bytes.insert(bytes.end(), pixels + y * stride + x * channels, pixels + y * stride + x * channels + 3);
  }
  g_object_unref(pixbuf);
  return bytes;
}

class TopPaneWindowTest : public ViewWindowTest {
 protected:
  CVornView* Top() { return host_->GetVornView(); }

  // Clicks into a box's field, empties it and types text (ASCII).
  void TypeInto(CVornComboBox* box, const char* text) {
    box->SetValue("");
    ClickAt(box->GetTextCtrl());
    ASSERT_TRUE(driver_.RunUntil([box] { return box->GetTextCtrl()->HasFocus(); }));
    driver_.Input().Text(text);
    ASSERT_TRUE(driver_.RunUntil([box, text] { return Text(box->GetValue()) == text; }));
  }
  void PressEnter() { driver_.Input().Char(WXK_RETURN); }
  int KeywordCount(const std::string& keyword) {
    int count = 0;
    for (unsigned i = 0; i < Top()->GetKeywordBox()->GetCount(); ++i)
      count += Text(Top()->GetKeywordBox()->GetString(i)) == keyword;
    return count;
  }
};

// The keyword and address boxes show their hints while empty; a hint is no part of what a box
// holds: typing into an empty box gives just the typed text, and a resize keeps it. The address
// box starts with the home page's address, the page the right pane shows.
TEST_F(TopPaneWindowTest, TheHintsAreNoPartOfTheBoxesText) {
  EXPECT_EQ(Text(Top()->GetAddressBox()->GetValue()), services_->remote.GetWebRoots().webRoot1 + "vorn.html");
  Top()->GetAddressBox()->SetValue("");
  struct Case {
    CVornComboBox* box;
    std::string hint;
  };
  for (const Case& c :
       {Case{Top()->GetKeywordBox(), KeywordHintText()}, Case{Top()->GetAddressBox(), AddressHintText()}}) {
    EXPECT_EQ(Text(c.box->GetHint()), c.hint);
    EXPECT_TRUE(c.box->GetValue().empty());
    ClickAt(c.box->GetTextCtrl());
    ASSERT_TRUE(driver_.RunUntil([&c] { return c.box->GetTextCtrl()->HasFocus(); }));
    driver_.Input().Text("abc");
    ASSERT_TRUE(driver_.RunUntil([&c] { return c.box->GetValue() == "abc"; })) << Text(c.box->GetValue());
  }
  Top()->SetSize(Top()->GetSize() + wxSize(-40, 0));
  driver_.Settle();
  EXPECT_EQ(Top()->GetKeywordBox()->GetValue(), "abc");
  EXPECT_EQ(Top()->GetAddressBox()->GetValue(), "abc");
}

TEST_F(TopPaneWindowTest, ASearchTypedInThePaneReachesTheResultsPage) {
  services_->app.settings.options.forbidPopupWnd = 1;
  // One byte is too short: refused, the box keeps its text, nothing opens.
  TypeInto(Top()->GetKeywordBox(), "a");
  PressEnter();
  ASSERT_TRUE(WaitFor("box " + GBK("提示") + "|" + GBK("您输入的查询词过短,请重新输入")));
  EXPECT_EQ(Text(Top()->GetKeywordBox()->GetValue()), "a");
  EXPECT_TRUE(host_->Right()->queries.empty());

  TypeInto(Top()->GetKeywordBox(), "vorn mp3");
  PressEnter();
  ASSERT_TRUE(WaitFor("search vorn mp3"));
  ASSERT_EQ(host_->Right()->queries.size(), 1u);
  const SearchQuery& query = host_->Right()->queries[0];
  EXPECT_EQ(query.typeFilter, "|");  // the type box says "类型": no type
  EXPECT_EQ(query.typeIndex, 0);
  EXPECT_EQ(query.minSize, 0);
  EXPECT_EQ(query.maxSize, 0);
  EXPECT_EQ(query.resultLimit, 1000);
  EXPECT_FALSE(query.advanced);
  EXPECT_TRUE(services_->calls.Has("download pane shown"));

  // The same keyword again, now in the music category with a type chosen: the list keeps it once.
  Top()->GetCategoryBox()->SetSelection(2);
  wxCommandEvent changed(wxEVT_COMBOBOX, kCategoryBoxId);
  changed.SetEventObject(Top()->GetCategoryBox());
  Top()->GetCategoryBox()->GetEventHandler()->ProcessEvent(changed);
  ASSERT_EQ(Top()->GetTypeBox()->GetCount(), 38u);
  Top()->GetTypeBox()->SetSelection(1);
  ClickAt(Top()->GetSearchButton());
  ASSERT_TRUE(driver_.RunUntil([this] { return host_->Right()->queries.size() == 2; }));
  EXPECT_EQ(host_->Right()->queries[1].typeFilter, "mp3|");
  EXPECT_EQ(host_->Right()->queries[1].typeIndex, 2);
  EXPECT_EQ(KeywordCount("vorn mp3"), 1);
  EXPECT_TRUE(services_->launched.empty());
}

TEST_F(TopPaneWindowTest, AWebSearchOpensTheBrowserAndRemembersNothing) {
  services_->app.settings.options.forbidPopupWnd = 0;
  TypeInto(Top()->GetKeywordBox(), "ab c");
  PressEnter();
  ASSERT_TRUE(driver_.RunUntil([this] { return !services_->launched.empty(); }));
  const std::string& address = services_->launched[0].back();
  const std::string base = services_->remote.GetWebRoots().searchBase;
  EXPECT_EQ(address.rfind(base, 0), 0u) << address;
  // The encoded keyword and a blank (the browser's %20), no type, then the code of "分类".
  EXPECT_EQ(address.substr(base.size()), "ab+c%20&st=1&type=255&MID=1000&SRC=1");
  EXPECT_TRUE(host_->Right()->queries.empty());
  EXPECT_EQ(KeywordCount("ab c"), 0);
}

TEST_F(TopPaneWindowTest, AnAddressTypedWithEnterOpensInTheRightView) {
  TypeInto(Top()->GetAddressBox(), "  http://vorn.test/page  ");
  PressEnter();
  ASSERT_TRUE(WaitFor("go http://vorn.test/page"));
  EXPECT_EQ(Text(Top()->GetAddressBox()->GetString(0)), "http://vorn.test/page");

  // An empty box is refused.
  Top()->GetAddressBox()->SetValue("");
  ClickAt(Top()->GetGoButton());
  ASSERT_TRUE(WaitFor("box " + GBK("提示") + "|" + GBK("URL过短")));
}

TEST_F(TopPaneWindowTest, CtrlZSwapsTheKeywordWithItsUndoText) {
  TypeInto(Top()->GetKeywordBox(), "music");
  driver_.Input().Char('z', wxMOD_CONTROL);
  ASSERT_TRUE(driver_.RunUntil([this] { return Top()->GetKeywordBox()->GetValue().empty(); }));
  driver_.Input().Char('Z', wxMOD_CONTROL);
  ASSERT_TRUE(driver_.RunUntil([this] { return Text(Top()->GetKeywordBox()->GetValue()) == "music"; }));
}

TEST_F(TopPaneWindowTest, TheSkinButtonAndTheTitleStrip) {
  // The first press goes to "pink" ("sea" is in use).
  ClickAt(Top()->GetSkinButton());
  ASSERT_TRUE(WaitFor("skin pink"));

  // A press in the title strip moves the window, a double click fits it; a press on the top
  // edge resizes it; none of that while it is fitted.
  const int title = Top()->Layout().keywordBox.top - 2;  // the title strip's height
  ClickAt(Top(), wxPoint(400, title / 2));
  ASSERT_TRUE(WaitFor("move"));
  driver_.Input().MouseDblClick();
  ASSERT_TRUE(WaitFor("fit"));
  ClickAt(Top(), wxPoint(300, 2));
  ASSERT_TRUE(WaitFor("resize " + std::to_string(static_cast<int>(ResizeZone::Top))));
  host_->fitted = true;
  services_->calls.list.clear();
  ClickAt(Top(), wxPoint(300, 2));
  driver_.Settle();
  EXPECT_FALSE(services_->calls.Has("resize " + std::to_string(static_cast<int>(ResizeZone::Top))));
  EXPECT_FALSE(services_->calls.Has("move"));
}

// A shorter status text takes the place of all of a longer one: nothing of the old tail stays
// on the screen.
TEST_F(TopPaneWindowTest, AShorterStatusLineLeavesNoTailOfTheLongerOne) {
  int paints = 0;
  Top()->SetPaintedHook([&paints] { ++paints; });
  const wxRect tail(610, kStatusTextRect.top, 80, kStatusTextRect.Height());
  Top()->Refresh(false);
  ASSERT_TRUE(driver_.RunUntil([&] { return paints > 0; }));
  const std::vector<unsigned char> empty = ScreenPixels(Top(), tail);
  ASSERT_FALSE(empty.empty());

  Top()->SetStatusText(std::string(90, 'W'));
  ASSERT_TRUE(driver_.RunUntil([&] { return ScreenPixels(Top(), tail) != empty; })) << "the long text reaches the tail";
  Top()->SetStatusText("W");
  EXPECT_TRUE(driver_.RunUntil([&] { return ScreenPixels(Top(), tail) == empty; }));
}

class LeftViewWindowTest : public ViewWindowTest {
 protected:
  CLeftView* Left() { return host_->GetLeftView(); }
  wxPoint TitleButtonCentre(int index) {
    const PixelRect r = Left()->TitleBar().Strip().Button(index).Rect();
    return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  bool OnlyShown(int page) {
    for (int i = 0; i < CLeftView::kPageCount; ++i) {
      if (Left()->GetPage(i)->GetWindow()->IsShown() != (i == page)) return false;
    }
    return true;
  }
};

TEST_F(LeftViewWindowTest, TheTitleStripSwitchesPages) {
  EXPECT_TRUE(OnlyShown(CLeftView::kFriends));
  ClickAt(Left(), TitleButtonCentre(2));
  ASSERT_TRUE(driver_.RunUntil([this] { return OnlyShown(CLeftView::kPersonal); }));
  EXPECT_EQ(Left()->GetCurrentPage(), CLeftView::kPersonal);
  // The selected button again changes nothing; a resize keeps the page.
  ClickAt(Left(), TitleButtonCentre(2));
  driver_.Settle();
  EXPECT_TRUE(OnlyShown(CLeftView::kPersonal));
  host_->SetSize(host_->GetSize() + wxSize(20, 10));
  driver_.Settle();
  EXPECT_TRUE(OnlyShown(CLeftView::kPersonal));

  // The other views switch it too, and the strip follows.
  Left()->ShowHistoryBranch(2);
  EXPECT_TRUE(OnlyShown(CLeftView::kHistory));
  EXPECT_EQ(Left()->TitleBar().GetSelected(), CLeftView::kHistory);
  ClickAt(Left(), TitleButtonCentre(1));
  ASSERT_TRUE(driver_.RunUntil([this] { return OnlyShown(CLeftView::kShare); }));
}

TEST_F(LeftViewWindowTest, APressAtTheWindowsLeftEdgeResizesItUnlessFitted) {
  // The left view lies at the main window's left edge.
  ClickAt(Left(), wxPoint(3, Left()->GetClientSize().y - 40));
  ASSERT_TRUE(WaitFor("resize " + std::to_string(static_cast<int>(ResizeZone::Left))));
  host_->fitted = true;
  services_->calls.list.clear();
  ClickAt(Left(), wxPoint(3, Left()->GetClientSize().y - 40));
  driver_.Settle();
  EXPECT_TRUE(services_->calls.list.empty());
}

class BottomBarWindowTest : public ViewWindowTest {
 protected:
  CBottomView* Bottom() { return host_->GetBottomView(); }
};

TEST_F(BottomBarWindowTest, TheStartMenuOpensUpwardAndRunsItsCommands) {
  ClickAt(Bottom()->GetButton(kBottomStart));
  ASSERT_TRUE(
      driver_.RunUntil([this] { return Bottom()->OpenStartMenu() && Bottom()->OpenStartMenu()->Level(0)->IsShown(); }));
  SkinPopupMenu* menu = Bottom()->OpenStartMenu();
  SkinMenuWindow* level = menu->Level(0);
  EXPECT_LE(level->GetScreenRect().GetBottom(), Bottom()->GetScreenRect().GetTop()) << "the menu opens upward";
  // "查看历史记录", the last but one item.
  int history = -1;
  const PopupMenuModel model = StartMenu();
  for (size_t i = 0; i < model.Items().size(); ++i) {
    if (model.Items()[i].id == menucmd::kStartHistory) history = static_cast<int>(i);
  }
  ASSERT_GE(history, 0);
  const wxRect item = level->ItemScreenRect(history);
  driver_.Input().MouseMove(wxPoint(item.x + item.width / 2, item.y + item.height / 2));
  ASSERT_TRUE(driver_.RunUntil([&] { return level->Highlight() == history; }));
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.RunUntil([this] { return host_->GetLeftView()->GetCurrentPage() == CLeftView::kHistory; }));

  // The layout buttons.
  ClickAt(Bottom()->GetButton(kBottomOneFrame));
  ASSERT_TRUE(WaitFor("download pane hidden"));
  EXPECT_TRUE(services_->calls.Has("left pane shown"));
  ClickAt(Bottom()->GetButton(kBottomTwoFrame));
  ASSERT_TRUE(WaitFor("download pane shown"));
}

TEST_F(BottomBarWindowTest, OnlineCountAndIntroductionLine) {
  EXPECT_EQ(Bottom()->GetOnlineText(), OnlineUnknownText());
  Bottom()->SetOnlineText(OnlineCountText("42"));
  EXPECT_EQ(Bottom()->GetOnlineText(), OnlineCountText("42"));
  Bottom()->SetIntroduce("$" + GBK("今日推荐") + "$#http://vorn.test/today.html#");
  EXPECT_EQ(Bottom()->GetIntroduceLink()->GetText(), GBK("今日推荐"));
  EXPECT_EQ(Bottom()->GetIntroduceLink()->GetUrl(), "http://vorn.test/today.html");
  // Without its dollar signs nothing changes.
  Bottom()->SetIntroduce("#http://vorn.test/other.html#");
  EXPECT_EQ(Bottom()->GetIntroduceLink()->GetUrl(), "http://vorn.test/today.html");
}

TEST_F(BottomBarWindowTest, APressAtTheBottomLeftCornerResizesFromIt) {
  const wxSize size = Bottom()->GetClientSize();
  // Left of the start button.
  ClickAt(Bottom(), wxPoint(5, size.y - 3));
  ASSERT_TRUE(WaitFor("resize " + std::to_string(static_cast<int>(ResizeZone::BottomLeft))));
  ClickAt(Bottom(), wxPoint(300, size.y - 3));
  ASSERT_TRUE(WaitFor("resize " + std::to_string(static_cast<int>(ResizeZone::Bottom))));
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

// After a skin change every view takes its pictures and colours from the new skin, and the left
// strip keeps its four buttons and its selection.
TEST_F(ViewWindowTest, ASkinChangeReloadsEveryView) {
  host_->GetLeftView()->ShowPage(CLeftView::kShare);
  services_->skin =
      SkinContext::ForSkin(services_->colors, services_->failure, std::string(VORN_PROGRAM_DIR) + "/", "pink");
  services_->app.skinType = "pink";
  host_->GetVornView()->ReloadSkin();
  host_->GetLeftView()->ReloadSkin();
  host_->GetBottomView()->ReloadSkin();
  driver_.Settle();
  const COLORREF pink = services_->skin.Colors()[kMenuBkColor];
  EXPECT_EQ(host_->GetVornView()->GetMenuBar()->GetBackgroundColour(), ViewColour(pink));
  EXPECT_EQ(host_->GetLeftView()->TitleBar().Strip().Count(), CLeftView::kPageCount);
  EXPECT_EQ(host_->GetLeftView()->TitleBar().GetSelected(), CLeftView::kShare);
  EXPECT_TRUE(host_->GetLeftView()->GetPage(CLeftView::kShare)->GetWindow()->IsShown());
  // The skin button now cycles on from the skin in use.
  ClickAt(host_->GetVornView()->GetSkinButton());
  ASSERT_TRUE(WaitFor("skin sea"));
}

}  // namespace
}  // namespace viewtest
