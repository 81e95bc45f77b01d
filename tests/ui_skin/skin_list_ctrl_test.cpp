// The skinned lists in real windows on the virtual display, driven through the X server: clicks
// with Shift and Ctrl, the keyboard, the wheel, a click on a column header, held and clicked
// arrows of the bars under a stepped clock, the colours the rows are drawn in, rows activated by
// a double click and by Enter, the column under a click and the rows' tooltips.

#include "ui/skin/styled_list_ctrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/window_events.h"
#include "ui/skin/list_header_ctrl.h"
#include "ui/skin/list_scroll_bar.h"
#include "ui/skin/wx_colour.h"

namespace {

using skintest::Input;
using skintest::RunEventsUntil;

// A styled list of 100 rows ("row 000" ... in column 0, a number in column 1) in a borderless
// window, 400 x 300 with its bars beside it, on a clock that moves only when the test steps it.
class ListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    // Clicks and keys go through the X server to whatever lies under the pointer: the window is
    // raised above any other first.
    clock_.SetScale(0);
    frame_ = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(60, 60), wxSize(460, 360), wxBORDER_NONE);
    list_ = new CStyledListCtrl(frame_, skin_.skin, clock_, sortState_);
    ListModel& model = list_->Model();
    model.InsertColumn(0, "name", 150);
    model.InsertColumn(1, "number", 100);
    model.InsertColumn(2, "link", 100);
    for (int i = 0; i < 100; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "row %03d", i);
      model.InsertRow(i, name);
      model.SetText(i, 1, std::to_string((i * 37) % 100));
    }
    list_->SetPosition(wxPoint(10, 10));
    list_->SetSize(wxSize(400, 300));
    list_->InitScrollBars();
    frame_->Show();
    frame_->Raise();
    ASSERT_TRUE(RunEventsUntil([this] { return list_->IsShownOnScreen(); }));
    skintest::RunPendingEvents();
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    skintest::RunPendingEvents();
  }

  // The middle of a row's first cell in the list's client area.
  wxPoint RowPoint(int row) const {
    const PixelRect r = list_->CurrentLayout().ItemRect(row);
    return wxPoint(r.left + 40, (r.top + r.bottom) / 2);
  }
  bool SelectionIs(const std::vector<int>& rows) const { return list_->Model().SelectedRows() == rows; }
  int Page() const { return list_->CurrentLayout().Vertical().page; }

  platform::Clock clock_;
  skintest::BuiltSkin skin_;
  ListSortState sortState_;
  wxFrame* frame_ = nullptr;
  CStyledListCtrl* list_ = nullptr;
  Input input_;
};

TEST_F(ListWindowTest, ClicksWithShiftAndCtrlSelectRows) {
  input_.Click(list_, RowPoint(2));
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({2}); }));
  input_.Click(list_, RowPoint(5), wxMOD_SHIFT);
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({2, 3, 4, 5}); }));
  input_.Click(list_, RowPoint(3), wxMOD_CONTROL);
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({2, 4, 5}); }));
  EXPECT_EQ(list_->Model().FocusRow(), 3);
  // A right click on a selected row keeps the selection and hands it to the pop-up hook.
  input_.Click(list_, RowPoint(4), wxMOD_NONE, wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetSelectedRowsAtRightClick() == std::vector<int>{2, 4, 5}; }));
  // Below the last row is empty space: a click there clears the selection.
  list_->Model().DeleteAllRows();
  list_->Model().InsertRow(0, "only");
  input_.Click(list_, wxPoint(40, 200));
  input_.Click(list_, RowPoint(0), wxMOD_CONTROL);
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({0}); }));
  input_.Click(list_, wxPoint(40, 200));
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({}); }));
}

TEST_F(ListWindowTest, KeysMoveTheFocusAndTheSelectionAndScrollToIt) {
  input_.Click(list_, RowPoint(0));
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({0}) && list_->HasFocus(); }));
  input_.Key(WXK_DOWN);
  input_.Key(WXK_DOWN);
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({2}); }));
  input_.Key(WXK_DOWN, wxMOD_SHIFT);
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({2, 3}); }));
  input_.Key(WXK_END);
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({99}); }));
  EXPECT_EQ(list_->GetTopIndex(), 100 - Page());
  input_.Key(WXK_PAGEUP);
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({100 - Page()}); }));
  input_.Key(WXK_HOME, wxMOD_SHIFT);
  ASSERT_TRUE(RunEventsUntil([&] { return list_->Model().SelectedCount() == 101 - Page(); }));
  EXPECT_EQ(list_->GetTopIndex(), 0);
}

TEST_F(ListWindowTest, TheWheelScrollsThreeRowsANotch) {
  input_.MoveTo(list_, RowPoint(4));
  skintest::RunPendingEvents();
  ASSERT_TRUE(Input::Wheel(true));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetTopIndex() == 3; }));
  ASSERT_TRUE(Input::Wheel(true));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetTopIndex() == 6; }));
  ASSERT_TRUE(Input::Wheel(false));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetTopIndex() == 3; }));
  // The bar's thumb followed.
  EXPECT_GT(list_->GetVerticalBar()->Logic().ThumbPosition(), 16);
}

TEST_F(ListWindowTest, AClickOnAColumnHeaderSortsItAndTheNextOneSortsTheOtherWay) {
  CListHeaderCtrl* header = list_->GetHeaderCtrl();
  const auto numbers = [this] {
    std::vector<int> column;
    for (int row = 0; row < list_->Model().RowCount(); ++row)
      column.push_back(std::stoi(std::string(list_->Model().Text(row, 1))));
    return column;
  };
  input_.Click(header, wxPoint(200, 8));  // column 1, compared as text by default
  ASSERT_TRUE(RunEventsUntil([&] { return sortState_.descending; }));
  const std::vector<int> ascending = numbers();
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end(),
                             [](int a, int b) { return std::to_string(a) < std::to_string(b); }));
  input_.Click(header, wxPoint(200, 8));
  ASSERT_TRUE(RunEventsUntil([&] { return !sortState_.descending; }));
  EXPECT_EQ(list_->Model().Text(0, 1), "99");
  EXPECT_EQ(sortState_.column, 1);
}

// Press the down arrow, let the stepped clock pass 400 ms while it is held, release: the list
// moves three lines while held (at 300, 350 and 400 ms) and one more at the release, and no timer
// runs after it.
TEST_F(ListWindowTest, HoldingTheDownArrowScrollsByTheClock) {
  CListVScrollBar* bar = list_->GetVerticalBar();
  const wxPoint arrow(8, bar->GetClientSize().y - 8);
  input_.Press(bar, arrow);
  ASSERT_TRUE(RunEventsUntil([&] { return bar->Logic().Pressed(); }));
  EXPECT_TRUE(bar->IsRepeatTimerRunning());
  clock_.Step(200);
  bar->Tick();
  EXPECT_EQ(list_->GetTopIndex(), 0);
  clock_.Step(200);
  bar->Tick();
  EXPECT_EQ(list_->GetTopIndex(), 3);
  input_.Release();
  ASSERT_TRUE(RunEventsUntil([&] { return !bar->Logic().Pressed(); }));
  EXPECT_EQ(list_->GetTopIndex(), 4);
  EXPECT_FALSE(bar->IsRepeatTimerRunning());
}

// A click on an arrow, released long before the first repeat: one line, and nothing keeps
// ticking afterwards.
TEST_F(ListWindowTest, AQuickClickOnAnArrowScrollsOneLineAndLeavesNoTimerRunning) {
  CListVScrollBar* bar = list_->GetVerticalBar();
  input_.Click(bar, wxPoint(8, bar->GetClientSize().y - 8));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetTopIndex() == 1 && !bar->Logic().Pressed(); }));
  EXPECT_FALSE(bar->IsRepeatTimerRunning());
  CListHScrollBar* hbar = list_->GetHorizontalBar();
  list_->Model().SetColumnWidth(2, 500);
  input_.Click(hbar, wxPoint(hbar->GetClientSize().x - 8, 8));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->ScrollPositionX() == 16 && !hbar->Logic().Pressed(); }));
  EXPECT_FALSE(hbar->IsRepeatTimerRunning());
}

TEST_F(ListWindowTest, ClicksOnTheTrackPageTowardThem) {
  CListVScrollBar* bar = list_->GetVerticalBar();
  const int below = bar->Logic().ThumbPosition() + bar->Logic().ThumbLength() + 20;
  input_.Click(bar, wxPoint(8, below));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetTopIndex() == Page(); }));
  input_.Click(bar, wxPoint(8, 20));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetTopIndex() == 0; }));
}

// The bars stand outside the list: the vertical one at its right below the header (report and
// list views) or from its top (icon views), the horizontal one under it; a list no wider than
// its columns shows no horizontal thumb.
TEST_F(ListWindowTest, BarsBesideTheListInEachView) {
  const wxRect list = list_->GetRect();
  const wxRect vertical = list_->GetVerticalBar()->GetRect();
  EXPECT_EQ(vertical, wxRect(list.GetRight() + 1, list.y + list_->GetHeaderHeight(), list_->GetVScrollBarWidth(),
                             list.height - list_->GetHeaderHeight()));
  EXPECT_EQ(list_->GetHorizontalBar()->GetRect(),
            wxRect(list.x, list.GetBottom() + 1, list.width, list_->GetHScrollBarHeight()));
  EXPECT_EQ(list_->GetHorizontalBar()->Logic().ThumbLength(), 0);
  list_->SetView(ListViewType::kIcon);
  EXPECT_EQ(list_->GetVerticalBar()->GetRect().y, list.y);
  list_->SetView(ListViewType::kList);
  EXPECT_EQ(list_->GetVerticalBar()->GetRect().y, list.y + list_->GetHeaderHeight());
  // In the icon view a click selects the icon under it.
  list_->SetView(ListViewType::kIcon);
  skintest::RunPendingEvents();
  const PixelRect icon = list_->CurrentLayout().ItemRect(6);
  input_.Click(list_, wxPoint(icon.left + 30, icon.top + 30));
  ASSERT_TRUE(RunEventsUntil([&] { return SelectionIs({6}); }));
}

// The colour of the pixel at the left edge of a cell, drawn into a bitmap.
uint32_t CellPixel(CSkinListCtrl* list, int row, int column) {
  const wxSize size = list->GetClientSize();
  wxBitmap canvas(size.x, size.y, 24);
  {
    wxMemoryDC dc(canvas);
    list->DrawTo(dc);
  }
  const wxImage image = canvas.ConvertToImage();
  const PixelRect item = list->CurrentLayout().ItemRect(row);
  int x = item.left;
  for (int c = 0; c < column; ++c) x += list->Model().Column(c).width;
  const int px = x + 1;
  const int py = item.top + 1;
  return static_cast<uint32_t>(image.GetRed(px, py) << 16 | image.GetGreen(px, py) << 8 | image.GetBlue(px, py));
}

uint32_t Rgb(COLORREF c) {
  return static_cast<uint32_t>(ColorRefRed(c) << 16 | ColorRefGreen(c) << 8 | ColorRefBlue(c));
}

TEST_F(ListWindowTest, RowsAlternateTheirColoursAndThePlainListsLinkColumnKeepsTheListBackground) {
  const SkinColorTable& colors = skin_.skin.Colors();
  const COLORREF own = MakeColorRef(250, 240, 200);
  list_->SetBkColor(own);
  // The styled list: every cell of a row on the row's colour, the link column (2) included.
  EXPECT_EQ(CellPixel(list_, 0, 0), Rgb(colors[kListBkColor]));
  EXPECT_EQ(CellPixel(list_, 1, 0), Rgb(colors[kListOddRowColor]));
  EXPECT_EQ(CellPixel(list_, 1, 2), Rgb(colors[kListOddRowColor]));
  // The plain list: its link column (1) on the list's own background in every row.
  auto* plain = new CSkinListCtrl(frame_, skin_.skin, clock_);
  plain->SetSize(wxSize(300, 200));
  for (int c = 0; c < 3; ++c) plain->Model().InsertColumn(c, "c", 80);
  for (int r = 0; r < 3; ++r) plain->Model().InsertRow(r, "x");
  plain->SetBkColor(own);
  EXPECT_EQ(CellPixel(plain, 0, 1), Rgb(own));
  EXPECT_EQ(CellPixel(plain, 1, 1), Rgb(own));
  EXPECT_EQ(CellPixel(plain, 1, 0), Rgb(colors[kListOddRowColor]));
  EXPECT_EQ(CellPixel(plain, 0, 2), Rgb(colors[kListBkColor]));
}

// Texts in a list come from outside (file names of peers and search results) and are drawn as
// plain text: an "&" marks no mnemonic, also where a text is cut to its cell (the toolkit's
// assertion about it would fail this test, and in the program shows a box at every repaint).
TEST_F(ListWindowTest, TextsWithAmpersandsAreDrawnAsPlainTextInEveryView) {
  const std::string names[] = {"a&", "R&D&&x&", std::string(60, 'x') + "&", "R&D " + std::string(60, 'y') + " S&T &"};
  for (int i = 0; i < 4; ++i) list_->Model().SetText(i, 0, names[i]);
  const wxSize size = list_->GetClientSize();
  for (const ListViewType view :
       {ListViewType::kReport, ListViewType::kIcon, ListViewType::kSmallIcon, ListViewType::kList}) {
    list_->SetView(view);
    wxBitmap canvas(size.x, size.y, 24);
    wxMemoryDC dc(canvas);
    list_->DrawTo(dc);
  }
}

// A double click on a row and Enter on the focused row activate it; the event reaches the list's
// parents. A double click below the rows activates nothing.
TEST_F(ListWindowTest, ADoubleClickAndEnterActivateARow) {
  std::vector<int> activated;
  frame_->Bind(EVT_SKIN_LIST_ROW_ACTIVATED, [&](wxCommandEvent& event) {
    EXPECT_EQ(event.GetEventObject(), list_);
    activated.push_back(event.GetInt());
  });
  input_.DoubleClick(list_, RowPoint(4));
  ASSERT_TRUE(RunEventsUntil([&] { return activated == std::vector<int>{4}; }));
  input_.Key(WXK_DOWN);
  input_.Key(WXK_RETURN);
  ASSERT_TRUE(RunEventsUntil([&] { return activated == std::vector<int>{4, 5}; }));
  list_->Model().DeleteAllRows();
  list_->Model().InsertRow(0, "only");
  input_.DoubleClick(list_, wxPoint(40, 200));
  input_.DoubleClick(list_, RowPoint(0));
  ASSERT_TRUE(RunEventsUntil([&] { return activated.size() == 3; }));
  EXPECT_EQ(activated.back(), 0);
}

// Right clicks at cells of each column, past the last column and, scrolled sideways, at the same
// points again: the column under each click.
TEST_F(ListWindowTest, TheColumnUnderAClick) {
  std::vector<int> columns;
  const auto record = [&](wxMouseEvent& event) {
    columns.push_back(list_->HitTestColumn(event.GetPosition()));
    event.Skip();
  };
  list_->Bind(wxEVT_RIGHT_DOWN, record);
  list_->Bind(wxEVT_RIGHT_DCLICK, record);
  const int y = RowPoint(2).y;
  // Neighbouring points are not clicked one after the other (that would be a double click).
  for (const int x : {149, 5, 150, 260, 349, 380}) {
    const size_t before = columns.size();
    input_.Click(list_, wxPoint(x, y), wxMOD_NONE, wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(RunEventsUntil([&] { return columns.size() == before + 1; })) << x;
  }
  EXPECT_EQ(columns, (std::vector<int>{0, 0, 1, 2, 2, -1}));
  // A hidden column is never under a point; the widths after it move left.
  list_->Model().SetColumnWidth(1, 0);
  list_->Model().SetColumnWidth(2, 500);
  list_->ScrollByPixels(100, 0);
  ASSERT_EQ(list_->ScrollPositionX(), 100);
  columns.clear();
  for (const int x : {5, 60, 380}) {
    const size_t before = columns.size();
    input_.Click(list_, wxPoint(x, y), wxMOD_NONE, wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(RunEventsUntil([&] { return columns.size() == before + 1; })) << x;
  }
  EXPECT_EQ(columns, (std::vector<int>{0, 2, 2}));
  EXPECT_EQ(list_->HitTestColumn(wxPoint(-1, y)), -1);
}

// Each row's tooltip shows while the mouse is over the row; none below the rows.
TEST_F(ListWindowTest, RowsShowTheirTooltips) {
  list_->SetRowToolTips(
      [this](int row) { return row == 1 ? std::string() : "tip of " + std::string(list_->Model().Text(row, 0)); });
  input_.MoveTo(list_, RowPoint(3));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetToolTipText() == "tip of row 003"; }));
  input_.MoveTo(list_, RowPoint(0));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetToolTipText() == "tip of row 000"; }));
  input_.MoveTo(list_, RowPoint(1));
  ASSERT_TRUE(RunEventsUntil([&] { return list_->GetToolTipText().empty(); }));
  EXPECT_EQ(list_->RowToolTipAt(RowPoint(5)), "tip of row 005");
  list_->SetRowToolTips({});
  EXPECT_EQ(list_->RowToolTipAt(RowPoint(5)), "");
}

}  // namespace
