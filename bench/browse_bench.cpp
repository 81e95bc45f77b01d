// A peer's folder of many entries shown on a directory page of the assembled main window: the
// wall time from the listing's answer reaching the page (through the answer registry, by the
// page's request id, as the main frame hands it on) until its rows are in the list and the screen
// is drawn, against parsing the same answer alone (ParseDirList, the floor of any way to show it).
//     browse_bench [entries] [rounds]     (defaults 20000, 7)
// Runs on $DISPLAY, or on an Xvfb of its own when there is none.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/page_window.h"
#include "common/tagged_text.h"
#include "tests/support/process_sandbox.h"
#include "ui/core/reply_parsers.h"
#include "ui/files/dir_list_ctrl.h"
#include "ui/views/browse_page.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"

namespace {

using uixml::XmlMakeElement;

// The listing of vorn://10002/big/ with that many entries: files of several kinds, a folder in 20.
std::string Listing(int entries) {
  const char* extensions[] = {"mp3", "avi", "txt", "jpg", "zip", "pdf", "exe"};
  std::string list;
  list.reserve(static_cast<size_t>(entries) * 200);
  for (int i = 0; i < entries; ++i) {
    const bool folder = i % 20 == 0;
    const std::string ext = folder ? "" : extensions[i % 7];
    const std::string name = "entry-" + std::to_string(i) + (folder ? "" : "." + ext);
    list += XmlMakeElement("RI", XmlMakeElement("RU", "10002") + XmlMakeElement("RN", name) +
                                     XmlMakeElement("RP", "/big/") + XmlMakeElement("RE", ext) +
                                     XmlMakeElement("RT", folder ? "128" : std::to_string(i % 9)) +
                                     XmlMakeElement("SL", std::to_string(1000 + i * 37)) +
                                     XmlMakeElement("M", std::string(28, 'a') + std::to_string(1000 + i % 9000)) +
                                     XmlMakeElement("T", "2009-03-01 12:" + std::to_string(10 + i % 50)));
  }
  return XmlMakeElement("Cmd", "ListDir") + XmlMakeElement("UID", "10002") + XmlMakeElement("Path", "/big") +
         XmlMakeElement("DirList", list) + XmlMakeElement("BadFileNum", "0");
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  bench::FigureOutput out;
  out.Machine();
  out.Figure("entries", entries, 0);

  bench::WindowSession session(argv[0], bench::EventLoop::kActive);
  if (!session.Started()) return 1;
  const std::string reply = Listing(entries);
  {
    // The requests go to the bridge library, which no service answers here.
    bench::ScratchMainWindow window("browse-bench", VORN_BIN, [](const std::string&, AppServices& services) {
      services.Bridge().LoadBridgeLibrary();
    });
    if (!window.Ok()) return 1;
    CMainFrame* frame = window.Frame();
    frame->GetRightView()->OpenAddress("vorn://10002/big/");
    // The page's own start-up work (its web view) is not the listing's.
    window.Settle();
    CBrowsePage* page = frame->GetRightView()->GetTabs()->GetActivePage();
    auto* pane = page ? dynamic_cast<CDirListPane*>(page->GetDirList()) : nullptr;
    if (!pane) {
      std::fprintf(stderr, "no directory page\n");
      return 1;
    }
    bench::Samples shown, parsed;
    bench::UiEventProbe probe;
    for (int round = 0; round < rounds; ++round) {
      pane->Refresh();  // asks again: the rows go
      bench::RunDry();
      probe.Start();
      const auto start = bench::SteadyClock::now();
      frame->Context().answers.DeliverDirList(pane->AnswerId(), reply);
      // Until the rows are all in (the listing is parsed aside, its rows go in over several turns).
      if (!bench::RunEventsUntil([&] { return !pane->ListingPending(); })) {
        std::fprintf(stderr, "the listing was not shown\n");
        return 1;
      }
      bench::RunDry();
      shown.Add(bench::MsSince(start));
      // The screen's next frames, drawn while the probes go on.
      bench::RunEventsFor(std::chrono::milliseconds(100));
      probe.Stop();
      if (pane->GetList()->Model().RowCount() < entries) {
        std::fprintf(stderr, "the listing was not shown\n");
        return 1;
      }
      const auto parseStart = bench::SteadyClock::now();
      const std::vector<DirListItem> items = ParseDirList(reply);
      parsed.Add(bench::MsSince(parseStart));
      if (static_cast<int>(items.size()) != entries) return 1;
    }
    // Goal: under 200 ms from the answer to the drawn rows.
    out.BestAndMedian("listing_shown_ms", shown, false, 1);
    out.BestAndMedian("parse_only_ms", parsed, false, 1);
    // Goal: no event waits longer than 50 ms while the page takes the listing.
    probe.Figures(out);
  }
  out.LoadAtEnd();
  return 0;
}
