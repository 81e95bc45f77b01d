// A search's answers as a result page takes them: two servers' answers of `files` files each
// (half of them the same files, merged into one row with both sources) merged and put into the
// list's rows, against a plain copy of the same texts into a vector of rows in the same run.
// Goal: 10,000 files merged and shown in under 100 ms.
// Then the same answers reach a result page of the assembled main window as a search brings them
// (each server's answer merged on its worker thread, the page taking the merged set on the
// user-interface thread), with that thread's responsiveness meanwhile (probes posted to its event
// queue; see bench/page_window.h). Runs on $DISPLAY, or on an Xvfb of its own when there is none.
//     search_results_bench [files] [rounds]     (defaults 10000, 5)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>

#include "bench/bench_support.h"
#include "bench/page_window.h"
#include "tests/support/process_sandbox.h"
#include "ui/core/file_icons.h"
#include "ui/core/list_model.h"
#include "ui/link/search_merge.h"
#include "ui/link/search_result_order.h"
#include "ui/link/search_result_rows.h"
#include "ui/link/search_run.h"
#include "ui/files/search_result_page.h"
#include "ui/views/right_view.h"

namespace {

std::string Md5(int n) {
  char text[33];
  std::snprintf(text, sizeof text, "%032x", n);
  return text;
}

SearchResultSet Answer(int first, int count, int server) {
  SearchResultSet set;
  set.message = kQueryDoneMessage;
  for (int n = first; n < first + count; ++n) {
    SearchResultItem item;
    item.md5 = Md5(n);
    item.name = "file-" + std::to_string(n) + (n % 3 == 0 ? ".mp3" : n % 3 == 1 ? ".rmvb" : ".zip");
    item.size = static_cast<uint64_t>(n) * 7919 % (3ull << 30);
    item.type = n % 8;
    item.time = "2007-01-" + std::to_string(1 + n % 28);
    item.mirrorCount = 1 + n % 4;
    for (int m = 0; m < item.mirrorCount; ++m)
      item.sources.push_back("vorn://1" + std::to_string(server) + std::to_string(m) + "/share/" + item.name);
    set.total += item.mirrorCount;
    set.byMd5.emplace(item.md5, item);
  }
  for (const auto& [md5, item] : set.byMd5) set.items.push_back(item);
  SortSearchResults(set.items, kOrderByMirrors);
  return set;
}

// The merge and the rows alone, without a window; gives the number of rows.
int MeasureMerge(bench::FigureOutput& out, const SearchResultSet& one, const SearchResultSet& two, int rounds) {
  bench::Samples mergedAndFilled, plainCopy;
  int rows = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = bench::SteadyClock::now();
    SearchResultSet merged;
    MergeResults(merged, one);
    MergeResults(merged, two);
    const double mergeMs = bench::MsSince(start);
    // The rows take the files into their records: the plain copy reads a copy of the set, made
    // outside the timing.
    const SearchResultSet kept = merged;
    const auto fillStart = bench::SteadyClock::now();
    ListModel model;
    SearchResultRows bound(model, FileIconIndexForName);
    bound.Put(merged, 0, merged.items.size());
    mergedAndFilled.Add(mergeMs + bench::MsSince(fillStart));
    rows = model.RowCount();

    const auto plainStart = bench::SteadyClock::now();
    std::vector<std::vector<std::string>> plain;
    plain.reserve(kept.items.size());
    for (size_t i = 0; i < kept.items.size(); ++i) plain.push_back(SearchRowCells(kept.items[i], i));
    plainCopy.Add(bench::MsSince(plainStart));
  }
  // Goal: under 100 ms.
  out.BestAndMedian("merged_and_filled_ms", mergedAndFilled, false, 1);
  out.BestAndMedian("plain_copy_ms", plainCopy, false, 1);
  out.Figure("rows", rows, 0);
  return rows;
}

// One search's two answers taken by the page; false when they did not all reach it.
bool ShowRound(CSearchResultPage* page, const SearchResultSet& one, const SearchResultSet& two, int rows,
               bench::UiEventProbe& probe, bench::Samples& shown) {
  SearchQuery query;
  query.keyword = "file";
  wxEvtHandler delivery;  // the answers reach the UI thread through it
  page->ClearResults();
  bench::RunDry();
  int deliveries = 0;
  probe.Start();
  const auto start = bench::SteadyClock::now();
  {
    // As a search runs: one worker per server, each merging its answer, copying the merged
    // set and posting a notice; the page takes the copy on the UI thread.
    SearchRun run(
        query, {"one", "two"},
        [&one, &two](const SearchQuery& asked, SearchResultSet* results, const std::atomic<bool>&) {
          *results = asked.searchAddress == "one" ? one : two;
          return true;
        },
        [&] {
          delivery.CallAfter([&] {
            if (std::optional<SearchResultSet> merged = run.TakeMerged()) page->ShowResults(std::move(*merged));
            ++deliveries;
          });
        });
    run.Start();
    // Until the second answer's rows are all in (a large set goes in over several turns).
    if (!bench::RunEventsUntil([&] { return deliveries == 2 && !page->GetList()->RowsWaiting(); })) {
      std::fprintf(stderr, "the answers did not reach the page\n");
      return false;
    }
  }
  bench::RunDry();
  shown.Add(bench::MsSince(start));
  // The screen's next frames, drawn while the probes go on.
  bench::RunEventsFor(std::chrono::milliseconds(100));
  probe.Stop();
  if (page->GetList()->Model().RowCount() != rows) {
    std::fprintf(stderr, "the page shows %d rows of %d\n", page->GetList()->Model().RowCount(), rows);
    return false;
  }
  return true;
}

// A result page of the assembled main window, over the right pane.
bool MeasurePage(bench::FigureOutput& out, const SearchResultSet& one, const SearchResultSet& two, int rows,
                 int rounds) {
  bench::ScratchMainWindow window("search-results-bench", VORN_BIN);
  if (!window.Ok()) return false;
  CMainFrame* frame = window.Frame();
  CRightView* right = frame->GetRightView();
  auto* page = new CSearchResultPage(right, frame->Context(), "file", {});
  page->SetSize(right->GetClientSize());
  page->Raise();
  window.Settle();
  bench::Samples shown;
  bench::UiEventProbe probe;
  for (int round = 0; round < rounds; ++round) {
    if (!ShowRound(page, one, two, rows, probe, shown)) return false;
  }
  // From the search's start to both answers shown on the page.
  out.BestAndMedian("page_shown_ms", shown, false, 1);
  // Goal: no event waits longer than 50 ms while the page takes the answers.
  probe.Figures(out);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  bench::FigureOutput out;
  out.Machine();
  out.Figure("files", files, 0);
  const SearchResultSet one = Answer(0, files / 2 + files / 4, 1);
  const SearchResultSet two = Answer(files / 2, files / 2, 2);
  const int rows = MeasureMerge(out, one, two, rounds);

  bench::WindowSession session(argv[0], bench::EventLoop::kActive);
  if (!session.Started()) return 1;
  if (!MeasurePage(out, one, two, rows, rounds)) return 1;
  out.LoadAtEnd();
  return 0;
}
