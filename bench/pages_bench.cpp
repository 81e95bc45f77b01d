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

}  // namespace

int main(int argc, char** argv) {
  const int recordCount = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  bench::FigureOutput out;
  out.Machine();
  out.Figure("records", recordCount, 0);

  bench::WindowSession session(argv[0]);
  if (!session.Started()) return 1;

  {
    bench::SeaSkin sea("pages_bench");
    const SkinContext& skin = sea.skin;
    platform::Clock& clock = sea.clock;
    ListSortState& sortState = sea.sortState;
    std::mt19937 random(20090326);
    std::vector<Result> results = MakeResults(recordCount, random);
    const auto columns = ResultColumns();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "pages_bench", wxPoint(0, 0), wxSize(1240, 1000), wxBORDER_NONE);
    constexpr int kListWidth = 820;
    constexpr int kListHeight = 480;
    auto* ours = new CStyledListCtrl(frame, skin, clock, sortState);
    RecordList<Result, ResultId> bound(ours->Model(), columns, [](const Result& r) { return ResultId{r.number}; });
    ours->SetSize(0, 0, kListWidth, kListHeight);
    ours->InitScrollBars();
    auto* theirs = new VirtualResults(frame, results, columns);
    theirs->SetSize(0, kListHeight + 30, kListWidth, kListHeight);
    auto* tree = new CSkinTreeCtrl(frame, skin, clock, kShareTreeColor);
    tree->SetSize(850, 0, 380, 480);
    auto* theirTree = new wxTreeCtrl(frame, wxID_ANY, wxPoint(850, 510), wxSize(380, 480),
                                     wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
    frame->Show();
    while (!ours->IsShownOnScreen()) wxTheApp->Dispatch();
    int treePaints = 0;
    int theirTreePaints = 0;
    tree->Bind(wxEVT_PAINT, [&treePaints](wxPaintEvent& event) {
      ++treePaints;
      event.Skip();
    });
    theirTree->Bind(wxEVT_PAINT, [&theirTreePaints](wxPaintEvent& event) {
      ++theirTreePaints;
      event.Skip();
    });

    const auto fillStart = bench::SteadyClock::now();
    bound.Put(results);
    out.Figure("records_fill_ms", bench::MsSince(fillStart));
    bound.SortByColumn(sortState, 3);  // by size, as a user sorts a result page
    Settle();

    bench::Samples oursUpdate, oursUpdatePaint, theirsUpdatePaint;
    bench::Samples treeBuild, treePaint, treeTotal, theirTreeBuild, theirTreePaint, theirTreeTotal;
    for (int round = 0; round < rounds; ++round) {
      // 1,000 records change their size and sources, as a refresh of a result page brings.
      std::vector<size_t> changed(1000);
      for (size_t& index : changed) index = random() % results.size();
      std::vector<Result> updates;
      updates.reserve(changed.size());
      for (size_t index : changed) {
        Result r = results[index];
        r.size = 1000 + static_cast<uint32_t>(random() % 2000000000u);
        r.sources = 1 + static_cast<uint32_t>(random() % 40);
        updates.push_back(r);
      }
      auto start = bench::SteadyClock::now();
      bound.Put(updates);
      oursUpdate.Add(bench::MsSince(start));
      bench::PaintMs(ours);
      oursUpdatePaint.Add(bench::MsSince(start));

      // The reference changes the same records in its vector and repaints.
      start = bench::SteadyClock::now();
      for (size_t i = 0; i < changed.size(); ++i) results[changed[i]] = updates[i];
      theirs->Refresh();
      bench::PaintMs(theirs);
      theirsUpdatePaint.Add(bench::MsSince(start));
      Settle();

      // The tree: 5,000 nodes built, every folder open, and one screen painted
      // (drawn into a bitmap as the list is).
      tree->Model().Clear();
      Settle();
      int paintsBefore = treePaints;
      start = bench::SteadyClock::now();
      TreeModel& model = tree->Model();
      BuildTree(
          100, 49, [&](const std::string& text) { return model.Append(kTreeRoot, text); },
          [&](TreeNodeId parent, const std::string& text) { model.Append(parent, text); });
      for (TreeNodeId folder : std::vector<TreeNodeId>(model.Children(kTreeRoot)))
        model.Expand(folder, TreeNotify::kQuiet);
      treeBuild.Add(bench::MsSince(start));
      treePaint.Add(LayOutAndPaintMs(frame, tree));
      treeTotal.Add(bench::MsSince(start));
      if (treePaints == paintsBefore) std::fprintf(stderr, "the skinned tree did not paint\n");
      if (round == 0) out.Figure("tree_nodes", static_cast<double>(model.Count()), 0);

      theirTree->DeleteAllItems();
      Settle();
      paintsBefore = theirTreePaints;
      start = bench::SteadyClock::now();
      const wxTreeItemId root = theirTree->AddRoot("root");
      std::vector<wxTreeItemId> folders;
      BuildTree(
          100, 49,
          [&](const std::string& text) {
            folders.push_back(theirTree->AppendItem(root, ToWx(text)));
            return folders.back();
          },
          [&](const wxTreeItemId& parent, const std::string& text) { theirTree->AppendItem(parent, ToWx(text)); });
      for (const wxTreeItemId& folder : folders) theirTree->Expand(folder);
      theirTreeBuild.Add(bench::MsSince(start));
      theirTreePaint.Add(LayOutAndPaintMs(frame, theirTree));
      theirTreeTotal.Add(bench::MsSince(start));
      if (theirTreePaints == paintsBefore) std::fprintf(stderr, "the toolkit's tree did not paint\n");
      Settle();
    }
    out.Figure("records_update_1000_ms_best", oursUpdate.Min(), 2);
    out.Figure("records_update_1000_ms_median", oursUpdate.Median(), 2);
    out.Figure("records_update_1000_and_paint_ms_best", oursUpdatePaint.Min(), 2);
    out.Figure("records_update_1000_and_paint_ms_median", oursUpdatePaint.Median(), 2);
    out.Figure("wx_virtual_update_1000_and_paint_ms_median", theirsUpdatePaint.Median(), 2);
    out.Figure("tree_5000_build_ms_median", treeBuild.Median(), 2);
    out.Figure("tree_5000_paint_ms_median", treePaint.Median(), 2);
    out.Figure("tree_5000_build_and_paint_ms_best", treeTotal.Min(), 2);
    out.Figure("tree_5000_build_and_paint_ms_median", treeTotal.Median(), 2);
    out.Figure("wx_tree_5000_build_ms_median", theirTreeBuild.Median(), 2);
    out.Figure("wx_tree_5000_paint_ms_median", theirTreePaint.Median(), 2);
    out.Figure("wx_tree_5000_build_and_paint_ms_median", theirTreeTotal.Median(), 2);
    frame->Destroy();
    Settle();
  }
  return 0;
}
