// The skinned list with 100,000 rows against the toolkit's own virtual list (wxListCtrl with
// wxLC_REPORT | wxLC_VIRTUAL, fed from a vector of rows kept by the program, which is what that
// control needs) in the same run: filling, sorting by a text and by a size column, painting one
// screen, and scrolling by pages and lines; and the memory per row beyond the texts. The rows are
// a search result page: GBK names, sizes, links, digests.
//     list_bench [rows] [rounds]     (defaults 100000, 5)
// Runs on $DISPLAY, or on an Xvfb of its own when there is none.

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>

#include "bench/bench_support.h"
#include "bench/skinned_controls.h"
#include "bench/window_support.h"
#include "common/gbk_text.h"
#include "platform/clock.h"
#include "tests/support/process_sandbox.h"
#include "ui/core/list_sort.h"
#include "ui/core/size_time_text.h"
#include "ui/skin/styled_list_ctrl.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

constexpr int kColumns = 11;
constexpr int kNameColumn = 1;
constexpr int kSizeColumn = 5;
using Row = std::array<std::string, kColumns>;

// --- the rows

std::vector<Row> MakeRows(int count) {
  const std::vector<std::string> words = GbkLiterals(
      {"周杰伦", "七里香", "数码宝贝", "第05集", "五笔",     "输入法", "黄山", "风景",     "毕业论文", "格式",
       "工具",   "合集",   "王菲",     "红豆",   "大话西游", "国语",   "中字", "迅雷",     "精简版",   "故宫",
       "高清",   "英语",   "四级",     "真题",   "中国地图", "陈奕迅", "十年", "功夫熊猫", "暴风影音", "西湖",
       "夜景",   "菜谱",   "大全",     "入门",   "教程",     "邓丽君", "经典", "老歌",     "北京",     "欢迎你"});
  const std::vector<std::string> types = GbkLiterals({"音乐", "影片", "软件", "图片", "文档", "压缩"});
  const char* const extensions[] = {".mp3", ".rmvb", ".exe", ".jpg", ".txt", ".rar"};
  const std::string comment = GBK("|评论/描述|");
  const std::string mobile = GBK("|手机下载|");
  const std::string share = GBK("共享");
  std::mt19937 random(20090326);
  std::vector<Row> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Row& r = rows[static_cast<size_t>(i)];
    const int kind = static_cast<int>(random() % 6);
    std::string name;
    const int parts = 2 + static_cast<int>(random() % 3);
    for (int p = 0; p < parts; ++p) name += (p ? " " : "") + words[random() % words.size()];
    if (random() % 3 == 0) name += " " + std::to_string(random() % 100);
    name += extensions[kind];
    const uint32_t size = 1000 + static_cast<uint32_t>(random() % 2000000000u);
    char md5[33];
    std::snprintf(md5, sizeof md5, "%08x%08x%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()),
                  static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    r[0] = std::to_string(i + 1);
    r[1] = name;
    r[2] = comment;
    r[3] = mobile;
    r[4] = std::to_string(1 + random() % 40);
    r[5] = FormatFileSize(size);
    r[6] = types[static_cast<size_t>(kind)];
    r[7] = "2009-" + std::to_string(1 + random() % 12) + "-" + std::to_string(1 + random() % 28);
    r[8] = "vorn://" + std::to_string(10000 + random() % 90000) + "/" + share + "/" + name + "|";
    r[9] = md5;
    r[10] = std::to_string(size);
  }
  return rows;
}

const int kWidths[kColumns] = {50, 220, 80, 80, 44, 70, 50, 90, 260, 0, 0};
const char* const kTitles[kColumns] = {" 序号 ", " 文件名 ",   "文件信息", "手机下载", " 种子",   "大小",
                                       " 类型 ", " 发布日期 ", " 来源 ",   " md5 ",    "精确大小"};

// --- the reference: the toolkit's virtual list over the program's own vector of rows

class VirtualList : public wxListCtrl {
 public:
  VirtualList(wxWindow* parent, const std::vector<Row>& rows, const SkinColorTable& colors)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL), rows_(&rows) {
    even_.SetBackgroundColour(ToWxColour(colors[kListBkColor]));
    odd_.SetBackgroundColour(ToWxColour(colors[kListOddRowColor]));
    linkEven_.SetBackgroundColour(ToWxColour(colors[kListBkColor]));
    linkOdd_.SetBackgroundColour(ToWxColour(colors[kListOddRowColor]));
    linkEven_.SetTextColour(ToWxColour(colors[kUrlTextColor]));
    linkOdd_.SetTextColour(ToWxColour(colors[kUrlTextColor]));
  }
  void ShowOrder(const std::vector<uint32_t>& order) {
    order_ = order;
    SetItemCount(static_cast<long>(order_.size()));
    Refresh();
  }
  wxString OnGetItemText(long item, long column) const override {
    return ToWx((*rows_)[order_[static_cast<size_t>(item)]][static_cast<size_t>(column)]);
  }
  int OnGetItemImage(long item) const override { return static_cast<int>(order_[static_cast<size_t>(item)] % 6); }
  wxItemAttr* OnGetItemColumnAttr(long item, long column) const override {
    const bool odd = item % 2 == 1;
    if (column == 2) return const_cast<wxItemAttr*>(odd ? &linkOdd_ : &linkEven_);
    return const_cast<wxItemAttr*>(odd ? &odd_ : &even_);
  }

 private:
  const std::vector<Row>* rows_;
  std::vector<uint32_t> order_;
  wxItemAttr even_, odd_, linkEven_, linkOdd_;
};

// The same comparisons as the styled list's, over the program's own rows.
std::vector<uint32_t> SortedOrder(const std::vector<Row>& rows, int column, int kind, bool descending) {
  std::vector<uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0u);
  const int sign = descending ? -1 : 1;
  if (kind == kSortSize) {
    std::vector<double> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) keys[i] = SortSizeValue(rows[i][static_cast<size_t>(column)]);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return sign * CompareSortSizes(keys[a], keys[b]) < 0; });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return sign * CompareSortTexts(rows[a][static_cast<size_t>(column)], rows[b][static_cast<size_t>(column)]) < 0;
    });
  }
  return order;
}

// Bytes in use on the heap, the large blocks the allocator maps on their own included.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::unique_ptr<wxImageList> Icons() {
  auto images = std::make_unique<wxImageList>(16, 16, true);
  for (int i = 0; i < 6; ++i) {
    wxBitmap icon(16, 16, 24);
    {
      wxMemoryDC dc(icon);
      dc.SetBackground(wxBrush(wxColour(40 * i, 120, 200 - 30 * i)));
      dc.Clear();
    }
    images->Add(icon);
  }
  return images;
}

double PaintMs(wxWindow* window, int& paints) {
  ++paints;
  return bench::PaintMs(window);
}

// Counts the paint events of a window and of its children.
void CountPaints(wxWindow* window, int& count) {
  window->Bind(wxEVT_PAINT, [&count](wxPaintEvent& event) {
    ++count;
    event.Skip();
  });
  for (wxWindow* child : window->GetChildren()) CountPaints(child, count);
}

// Both lists shown at once, one above the other, each a screen of some 20 rows.
struct Lists {
  wxFrame* frame = nullptr;
  CStyledListCtrl* ours = nullptr;
  VirtualList* theirs = nullptr;
  int oursPaints = 0;
  int theirsPaints = 0;
};

void ShowLists(Lists& lists, bench::SeaSkin& sea, wxImageList* icons, const std::vector<Row>& rows) {
  const SkinContext& skin = sea.skin;
  lists.frame = new wxFrame(nullptr, wxID_ANY, "list_bench", wxPoint(0, 0), wxSize(1040, 1000), wxBORDER_NONE);
  constexpr int kWidth = 1000;
  constexpr int kHeight = 480;
  auto* ours = new CStyledListCtrl(lists.frame, skin, sea.clock, sea.sortState);
  ours->SetImageList(icons, false);
  auto* theirs = new VirtualList(lists.frame, rows, skin.Colors());
  theirs->SetImageList(icons, wxIMAGE_LIST_SMALL);
  for (int c = 0; c < kColumns; ++c) {
    ours->Model().InsertColumn(c, InternGbkLiteral(kTitles[c]), kWidths[c]);
    theirs->AppendColumn(ToWx(InternGbkLiteral(kTitles[c])), wxLIST_FORMAT_LEFT, kWidths[c]);
  }
  ours->SetSize(0, 0, kWidth, kHeight);
  ours->InitScrollBars();
  theirs->SetSize(0, kHeight + 30, kWidth, kHeight);
  lists.frame->Show();
  while (!ours->IsShownOnScreen()) wxTheApp->Dispatch();
  lists.ours = ours;
  lists.theirs = theirs;
  CountPaints(ours, lists.oursPaints);
  CountPaints(theirs, lists.theirsPaints);
}

struct ListFigures {
  bench::Samples oursFill, theirsFill, oursSortName, theirsSortName, oursSortSize, theirsSortSize;
  bench::Samples oursPaint, theirsPaint, oursPage, theirsPage, oursLine, theirsLine;
  double oursBeyondTexts = 0, oursTextsPerRow = 0, theirsBeyondTexts = 0;
};

// Fill: every cell into the model, against the program's vector for the virtual list.
void Fill(const Lists& lists, const std::vector<Row>& rows, size_t givenTextBytes, ListFigures& f) {
  const int rowCount = static_cast<int>(rows.size());
  lists.ours->Model().DeleteAllRows();
  const size_t heapBefore = HeapInUse();
  auto start = bench::SteadyClock::now();
  ListModel& model = lists.ours->Model();
  for (int i = 0; i < rowCount; ++i) {
    const Row& r = rows[static_cast<size_t>(i)];
    const int row = model.InsertRow(i, r[0], i % 6);
    for (int c = 1; c < kColumns; ++c) model.SetText(row, c, r[static_cast<size_t>(c)]);
  }
  f.oursFill.Add(bench::MsSince(start));
  const double oursHeap = static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore);
  f.oursBeyondTexts = (oursHeap - static_cast<double>(model.TextBytes())) / rowCount;
  f.oursTextsPerRow = static_cast<double>(model.TextBytes()) / rowCount;

  const size_t theirHeapBefore = HeapInUse();
  start = bench::SteadyClock::now();
  auto copy = std::make_unique<std::vector<Row>>(rows);
  std::vector<uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0u);
  lists.theirs->ShowOrder(order);
  f.theirsFill.Add(bench::MsSince(start));
  f.theirsBeyondTexts =
      (static_cast<double>(HeapInUse()) - static_cast<double>(theirHeapBefore) - static_cast<double>(givenTextBytes)) /
      rowCount;
  copy.reset();
}

// Sorts by the name (text) and by the size, ascending then descending in turn.
void Sort(const Lists& lists, const std::vector<Row>& rows, ListFigures& f) {
  auto start = bench::SteadyClock::now();
  lists.ours->SortByColumn(kNameColumn, kSortText);
  f.oursSortName.Add(bench::MsSince(start));
  start = bench::SteadyClock::now();
  lists.ours->SortByColumn(kSizeColumn, kSortSize);
  f.oursSortSize.Add(bench::MsSince(start));
  start = bench::SteadyClock::now();
  lists.theirs->ShowOrder(SortedOrder(rows, kNameColumn, kSortText, false));
  f.theirsSortName.Add(bench::MsSince(start));
  start = bench::SteadyClock::now();
  lists.theirs->ShowOrder(SortedOrder(rows, kSizeColumn, kSortSize, true));
  f.theirsSortSize.Add(bench::MsSince(start));
}

// Thirty steps of one scroll, each painted.
void ScrollSteps(wxWindow* window, int& drawn, bench::Samples& samples, const std::function<void()>& step) {
  for (int i = 0; i < 30; ++i) {
    const auto start = bench::SteadyClock::now();
    step();
    PaintMs(window, drawn);
    samples.Add(bench::MsSince(start));
  }
}

// One screen painted, ten times; then scrolled a page, and a line, at a time, each step painted.
void PaintAndScroll(const Lists& lists, ListFigures& f) {
  CStyledListCtrl* ours = lists.ours;
  VirtualList* theirs = lists.theirs;
  int drawn = 0;
  for (int i = 0; i < 10; ++i) f.oursPaint.Add(PaintMs(ours, drawn));
  ScrollSteps(ours, drawn, f.oursPage, [&] { ours->ScrollByCode(true, ScrollCode::kPageDown); });
  ScrollSteps(ours, drawn, f.oursLine, [&] { ours->ScrollByCode(true, ScrollCode::kLineDown); });

  // The toolkit's list lays its rows out when idle and skips painting until it has.
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
  for (int i = 0; i < 10; ++i) f.theirsPaint.Add(PaintMs(theirs, drawn));
  wxRect first;
  theirs->GetItemRect(theirs->GetTopItem(), first);
  const int rowHeight = first.height > 0 ? first.height : 20;
  const int page = theirs->GetCountPerPage();
  ScrollSteps(theirs, drawn, f.theirsPage, [&] { theirs->ScrollList(0, page * rowHeight); });
  ScrollSteps(theirs, drawn, f.theirsLine, [&] { theirs->ScrollList(0, rowHeight); });
  theirs->ScrollList(0, -1000000);
  ours->EnsureVisible(0);
}

void Report(bench::FigureOutput& out, const Lists& lists, const ListFigures& f, size_t givenTextBytes, int rowCount) {
  out.BestAndMedian("fill_ms_list", f.oursFill, false);
  out.BestAndMedian("fill_ms_wx_virtual", f.theirsFill, false);
  out.BestAndMedian("sort_text_ms_list", f.oursSortName, false);
  out.BestAndMedian("sort_text_ms_wx_virtual", f.theirsSortName, false);
  out.BestAndMedian("sort_size_ms_list", f.oursSortSize, false);
  out.BestAndMedian("sort_size_ms_wx_virtual", f.theirsSortSize, false);
  out.BestAndMedian("paint_screen_ms_list", f.oursPaint, false, 2);
  out.BestAndMedian("paint_screen_ms_wx_virtual", f.theirsPaint, false, 2);
  out.BestAndMedian("scroll_page_ms_list", f.oursPage, false, 2);
  out.BestAndMedian("scroll_page_ms_wx_virtual", f.theirsPage, false, 2);
  out.BestAndMedian("scroll_line_ms_list", f.oursLine, false, 2);
  out.BestAndMedian("scroll_line_ms_wx_virtual", f.theirsLine, false, 2);
  out.Figure("rows_shown", lists.ours->CurrentLayout().Vertical().page, 0);
  // Each drawing must have reached the controls' paint handlers, or the times mean nothing.
  out.Figure("paint_events_list", lists.oursPaints, 0);
  out.Figure("paint_events_wx_virtual", lists.theirsPaints, 0);
  out.Figure("text_bytes_per_row_given", static_cast<double>(givenTextBytes) / rowCount, 1);
  out.Figure("text_bytes_per_row_list", f.oursTextsPerRow, 1);
  out.Figure("bytes_per_row_beyond_texts_list", f.oursBeyondTexts, 1);
  out.Figure("bytes_per_row_beyond_texts_wx_virtual", f.theirsBeyondTexts, 1);
  out.Figure("model_structure_bytes_per_row_list", static_cast<double>(lists.ours->Model().StructureBytes()) / rowCount,
             1);
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const int rowCount = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  bench::FigureOutput out;
  out.Machine();
  out.Figure("rows", rowCount, 0);

  bench::WindowSession session(argv[0]);
  if (!session.Started()) return 1;

  {
    bench::SeaSkin sea("list_bench");
    const auto icons = Icons();
    const std::vector<Row> rows = MakeRows(rowCount);
    size_t givenTextBytes = 0;
    for (const Row& r : rows) {
      for (const std::string& t : r) givenTextBytes += t.size();
    }
    Lists lists;
    ShowLists(lists, sea, icons.get(), rows);
    ListFigures figures;
    for (int round = 0; round < rounds; ++round) {
      Fill(lists, rows, givenTextBytes, figures);
      while (wxTheApp->Pending()) wxTheApp->Dispatch();
      Sort(lists, rows, figures);
      PaintAndScroll(lists, figures);
    }
    Report(out, lists, figures, givenTextBytes, rowCount);
    lists.frame->Destroy();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
  }
  return 0;
}
