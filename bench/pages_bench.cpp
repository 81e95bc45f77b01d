// What the files and people pages stand on, against the toolkit's own controls in the same run:
//   - a list of 100,000 records bound to the skinned list (RecordList over CStyledListCtrl,
//     sorted by the size column) takes 1,000 changed records and repaints one screen; the
//     reference is the toolkit's virtual list (wxListCtrl, wxLC_VIRTUAL) over the program's own
//     vector, whose 1,000 rows are changed in place before it repaints;
//   - a tree of 5,000 nodes (100 open folders of 49 files) is built in the skinned tree
//     (CSkinTreeCtrl over its TreeModel) and one screen painted on the display; the reference is
//     the toolkit's tree (wxTreeCtrl) with the same nodes.
// Every screen is painted through GTK's own drawing of the widget into a bitmap, as list_bench
// does (the widget's paint handler runs inside it); a tree after the window's pending layout.
//     pages_bench [records] [rounds]     (defaults 100000, 7)
// Runs on $DISPLAY, or on an Xvfb of its own when there is none.

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>

#include "bench/bench_support.h"
#include "bench/skinned_controls.h"
#include "bench/window_support.h"
#include "common/gbk_text.h"
#include "platform/clock.h"
#include "tests/support/process_sandbox.h"
#include "ui/core/record_list.h"
#include "ui/core/size_time_text.h"
#include "ui/skin/skin_tree_ctrl.h"
#include "ui/skin/styled_list_ctrl.h"
#include "ui/skin/wx_text.h"

namespace {

// --- a page's records: search results by their number

enum class ResultId : uint32_t {};

struct Result {
  uint32_t number = 0;
  std::string name;
  uint32_t size = 0;
  uint32_t sources = 0;
  std::string type;
  std::string date;
  std::string link;
  std::string md5;
};

RecordList<Result, ResultId>::Columns ResultColumns() {
  return {
      {GBK(" 序号 "), 50, kSortInteger, [](const Result& r) { return std::to_string(r.number); }},
      {GBK(" 文件名 "), 220, kSortText, [](const Result& r) { return r.name; }},
      {GBK(" 种子"), 44, kSortInteger, [](const Result& r) { return std::to_string(r.sources); }},
      {GBK("大小"), 70, kSortSize, [](const Result& r) { return FormatFileSize(r.size); }},
      {GBK(" 类型 "), 50, kSortText, [](const Result& r) { return r.type; }},
      {GBK(" 发布日期 "), 90, kSortText, [](const Result& r) { return r.date; }},
      {GBK(" 来源 "), 300, kSortText, [](const Result& r) { return r.link; }},
      {" md5 ", 0, kSortText, [](const Result& r) { return r.md5; }},
      {GBK("精确大小"), 0, kSortInteger, [](const Result& r) { return std::to_string(r.size); }},
  };
}

std::vector<Result> MakeResults(int count, std::mt19937& random) {
  const std::vector<std::string> words =
      GbkLiterals({"周杰伦", "七里香", "数码宝贝", "第05集", "五笔", "输入法", "黄山", "风景", "毕业论文", "工具",
                   "合集", "王菲", "红豆", "大话西游"});
  const std::vector<std::string> types = GbkLiterals({"音乐", "影片", "软件", "图片", "文档", "压缩"});
  std::vector<Result> results(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Result& r = results[static_cast<size_t>(i)];
    r.number = static_cast<uint32_t>(i + 1);
    for (int p = 0; p < 3; ++p) r.name += (p ? " " : "") + words[random() % words.size()];
    r.name += ".mp3";
    r.size = 1000 + static_cast<uint32_t>(random() % 2000000000u);
    r.sources = 1 + static_cast<uint32_t>(random() % 40);
    r.type = types[random() % types.size()];
    r.date = "2009-" + std::to_string(1 + random() % 12) + "-" + std::to_string(1 + random() % 28);
    r.link = "vorn://" + std::to_string(10000 + random() % 90000) + "/" + r.name + "|";
    char md5[33];
    std::snprintf(md5, sizeof md5, "%08x%08x%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()),
                  static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    r.md5 = md5;
  }
  return results;
}

// The toolkit's virtual list over the program's vector of records.
class VirtualResults : public wxListCtrl {
 public:
  VirtualResults(wxWindow* parent, const std::vector<Result>& results, const RecordList<Result, ResultId>::Columns& c)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL),
        results_(results),
        columns_(c) {
    for (const auto& column : columns_) AppendColumn(ToWx(column.title), wxLIST_FORMAT_LEFT, column.width);
    SetItemCount(static_cast<long>(results_.size()));
  }
  wxString OnGetItemText(long item, long column) const override {
    return ToWx(columns_[static_cast<size_t>(column)].text(results_[static_cast<size_t>(item)]));
  }

 private:
  const std::vector<Result>& results_;
  const RecordList<Result, ResultId>::Columns& columns_;
};

// Lays out what changed sizes in the window (a tree that shows or hides its bars asks for it;
// GTK draws nothing of a widget still waiting for its size), then draws the window.
double LayOutAndPaintMs(wxWindow* top, wxWindow* window) {
  const auto start = bench::SteadyClock::now();
  gtk_container_check_resize(GTK_CONTAINER(top->GetHandle()));
  const double layout = bench::MsSince(start);
  return layout + bench::DrawWidgetMs(window->GetHandle());
}

void Settle() {
  for (int i = 0; i < 100 && (wxTheApp->Pending() || wxTheApp->HasPendingEvents()); ++i) {
    wxTheApp->ProcessPendingEvents();
    if (wxTheApp->Pending()) wxTheApp->Dispatch();
  }
}

// The tree's nodes: folders of files, every folder open.
template <typename AddFolder, typename AddFile>
void BuildTree(int folders, int filesPerFolder, AddFolder addFolder, AddFile addFile) {
  const std::string folder = GBK("文件夹 ");
  const std::string file = GBK("周杰伦 - 七里香 ");
  for (int f = 0; f < folders; ++f) {
    auto parent = addFolder(folder + std::to_string(f));
    for (int i = 0; i < filesPerFolder; ++i) addFile(parent, file + std::to_string(f * 1000 + i) + ".mp3");
  }
}

// The records' list and the reference beside it, the skinned tree and the toolkit's tree.
class PagesRun {
 public:
  PagesRun(bench::SeaSkin& sea, std::vector<Result>& results, const RecordList<Result, ResultId>::Columns& columns)
      : frame_(new wxFrame(nullptr, wxID_ANY, "pages_bench", wxPoint(0, 0), wxSize(1240, 1000), wxBORDER_NONE)),
        ours_(new CStyledListCtrl(frame_, sea.skin, sea.clock, sea.sortState)),
        bound_(ours_->Model(), columns, [](const Result& r) { return ResultId{r.number}; }),
        results_(results),
        sortState_(sea.sortState) {
    constexpr int kListWidth = 820;
    constexpr int kListHeight = 480;
    ours_->SetSize(0, 0, kListWidth, kListHeight);
    ours_->InitScrollBars();
    theirs_ = new VirtualResults(frame_, results, columns);
    theirs_->SetSize(0, kListHeight + 30, kListWidth, kListHeight);
    tree_ = new CSkinTreeCtrl(frame_, sea.skin, sea.clock, kShareTreeColor);
    tree_->SetSize(850, 0, 380, 480);
    theirTree_ = new wxTreeCtrl(frame_, wxID_ANY, wxPoint(850, 510), wxSize(380, 480),
                                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
    frame_->Show();
    while (!ours_->IsShownOnScreen()) wxTheApp->Dispatch();
    CountPaints(tree_, treePaints_);
    CountPaints(theirTree_, theirTreePaints_);
  }
  ~PagesRun() {
    frame_->Destroy();
    Settle();
  }

  void Fill(bench::FigureOutput& out) {
    const auto fillStart = bench::SteadyClock::now();
    bound_.Put(results_);
    out.Figure("records_fill_ms", bench::MsSince(fillStart));
    bound_.SortByColumn(sortState_, 3);  // by size, as a user sorts a result page
    Settle();
  }
  void UpdateRecords(std::mt19937& random);
  void BuildOurTree(bench::FigureOutput& out, int round);
  void BuildTheirTree();
  void Report(bench::FigureOutput& out) const;

 private:
  static void CountPaints(wxWindow* window, int& count) {
    window->Bind(wxEVT_PAINT, [&count](wxPaintEvent& event) {
      ++count;
      event.Skip();
    });
  }

  wxFrame* frame_;
  CStyledListCtrl* ours_;
  RecordList<Result, ResultId> bound_;
  std::vector<Result>& results_;
  ListSortState& sortState_;
  VirtualResults* theirs_ = nullptr;
  CSkinTreeCtrl* tree_ = nullptr;
  wxTreeCtrl* theirTree_ = nullptr;
  int treePaints_ = 0;
  int theirTreePaints_ = 0;
  bench::Samples oursUpdate_, oursUpdatePaint_, theirsUpdatePaint_;
  bench::Samples treeBuild_, treePaint_, treeTotal_, theirTreeBuild_, theirTreePaint_, theirTreeTotal_;
};

// 1,000 records change their size and sources, as a refresh of a result page brings.
void PagesRun::UpdateRecords(std::mt19937& random) {
  std::vector<size_t> changed(1000);
  for (size_t& index : changed) index = random() % results_.size();
  std::vector<Result> updates;
  updates.reserve(changed.size());
  for (size_t index : changed) {
    Result r = results_[index];
    r.size = 1000 + static_cast<uint32_t>(random() % 2000000000u);
    r.sources = 1 + static_cast<uint32_t>(random() % 40);
    updates.push_back(r);
  }
  auto start = bench::SteadyClock::now();
  bound_.Put(updates);
  oursUpdate_.Add(bench::MsSince(start));
  bench::PaintMs(ours_);
  oursUpdatePaint_.Add(bench::MsSince(start));

  // The reference changes the same records in its vector and repaints.
  start = bench::SteadyClock::now();
  for (size_t i = 0; i < changed.size(); ++i) results_[changed[i]] = updates[i];
  theirs_->Refresh();
  bench::PaintMs(theirs_);
  theirsUpdatePaint_.Add(bench::MsSince(start));
  Settle();
}

// The tree: 5,000 nodes built, every folder open, and one screen painted (drawn into a bitmap
// as the list is).
void PagesRun::BuildOurTree(bench::FigureOutput& out, int round) {
  tree_->Model().Clear();
  Settle();
  const int paintsBefore = treePaints_;
  const auto start = bench::SteadyClock::now();
  TreeModel& model = tree_->Model();
  BuildTree(
      100, 49, [&](const std::string& text) { return model.Append(kTreeRoot, text); },
      [&](TreeNodeId parent, const std::string& text) { model.Append(parent, text); });
  for (TreeNodeId folder : std::vector<TreeNodeId>(model.Children(kTreeRoot))) model.Expand(folder, TreeNotify::kQuiet);
  treeBuild_.Add(bench::MsSince(start));
  treePaint_.Add(LayOutAndPaintMs(frame_, tree_));
  treeTotal_.Add(bench::MsSince(start));
  if (treePaints_ == paintsBefore) std::fprintf(stderr, "the skinned tree did not paint\n");
  if (round == 0) out.Figure("tree_nodes", static_cast<double>(model.Count()), 0);
}

void PagesRun::BuildTheirTree() {
  theirTree_->DeleteAllItems();
  Settle();
  const int paintsBefore = theirTreePaints_;
  const auto start = bench::SteadyClock::now();
  const wxTreeItemId root = theirTree_->AddRoot("root");
  std::vector<wxTreeItemId> folders;
  BuildTree(
      100, 49,
      [&](const std::string& text) {
        folders.push_back(theirTree_->AppendItem(root, ToWx(text)));
        return folders.back();
      },
      [&](const wxTreeItemId& parent, const std::string& text) { theirTree_->AppendItem(parent, ToWx(text)); });
  for (const wxTreeItemId& folder : folders) theirTree_->Expand(folder);
  theirTreeBuild_.Add(bench::MsSince(start));
  theirTreePaint_.Add(LayOutAndPaintMs(frame_, theirTree_));
  theirTreeTotal_.Add(bench::MsSince(start));
  if (theirTreePaints_ == paintsBefore) std::fprintf(stderr, "the toolkit's tree did not paint\n");
  Settle();
}

void PagesRun::Report(bench::FigureOutput& out) const {
  out.Figure("records_update_1000_ms_best", oursUpdate_.Min(), 2);
  out.Figure("records_update_1000_ms_median", oursUpdate_.Median(), 2);
  out.Figure("records_update_1000_and_paint_ms_best", oursUpdatePaint_.Min(), 2);
  out.Figure("records_update_1000_and_paint_ms_median", oursUpdatePaint_.Median(), 2);
  out.Figure("wx_virtual_update_1000_and_paint_ms_median", theirsUpdatePaint_.Median(), 2);
  out.Figure("tree_5000_build_ms_median", treeBuild_.Median(), 2);
  out.Figure("tree_5000_paint_ms_median", treePaint_.Median(), 2);
  out.Figure("tree_5000_build_and_paint_ms_best", treeTotal_.Min(), 2);
  out.Figure("tree_5000_build_and_paint_ms_median", treeTotal_.Median(), 2);
  out.Figure("wx_tree_5000_build_ms_median", theirTreeBuild_.Median(), 2);
  out.Figure("wx_tree_5000_paint_ms_median", theirTreePaint_.Median(), 2);
  out.Figure("wx_tree_5000_build_and_paint_ms_median", theirTreeTotal_.Median(), 2);
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const int recordCount = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  bench::FigureOutput out;
  out.Machine();
  out.Figure("records", recordCount, 0);

  bench::WindowSession session(argv[0]);
  if (!session.Started()) return 1;

  {
    bench::SeaSkin sea("pages_bench");
    std::mt19937 random(20090326);
    std::vector<Result> results = MakeResults(recordCount, random);
    const auto columns = ResultColumns();
    PagesRun run(sea, results, columns);
    run.Fill(out);
    for (int round = 0; round < rounds; ++round) {
      run.UpdateRecords(random);
      run.BuildOurTree(out, round);
      run.BuildTheirTree();
    }
    run.Report(out);
  }
  return 0;
}
