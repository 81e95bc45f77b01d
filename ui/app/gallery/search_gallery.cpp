/*
 * Builds search windows over made-up data and returns them without a parent. StandInResults turns
 * a fixed table into a result set: each row becomes an item keyed by its md5, and the item list is
 * then copied from that map and sorted by mirrors. The result page gets its size, then its rows,
 * and the selection last, because it needs a row to select.
 */
#include "ui/app/gallery/search_gallery.h"

#include <string>
#include <vector>

#include <wx/frame.h>

#include "common/gbk_text.h"
#include "ui/app/program_windows.h"
#include "ui/files/adv_search_dlg.h"
#include "ui/files/search_result_page.h"
#include "ui/files/site_chooser_dlg.h"
#include "ui/link/search_result_order.h"

namespace {

ViewContext& Context(const GalleryContext& c) { return c.windows.DialogContext(); }

SearchResultSet StandInResults() {
  struct File {
    const char* name;
    uint64_t size;
    int32_t type;
    int mirrors;
    const char* time;
  };
  const File files[] = {
      {"sample-lecture.mp3", 900 * 1024, 2, 3, "2007-03-02"},
      {"sample-movie.avi", 3ull << 29, 3, 5, "2007-01-15"},
      {"sample-setup.zip", 1536 * 1024, 4, 1, "2006-11-30"},
      {"sample-photos", 0, 128, 2, "2007-02-20"},
      {"sample-notes.pdf", 120 * 1024, 5, 1, "2007-03-10"},
      {"样例课件.ppt", 5 * 1024 * 1024, 5, 2, "2007-02-01"},
      {"sample-song.wma", 4 * 1024 * 1024, 2, 4, "2006-12-24"},
      {"sample-source.tar.gz", 2ull << 30, 7, 1, "2007-01-02"},
  };
  SearchResultSet set;
  int n = 0;
  for (const File& file : files) {
    SearchResultItem item;
    item.name = InternGbkLiteral(file.name);
    // The row's index as last character keeps the map keys distinct; it is a digit only for the
    // first ten rows.
    item.md5 = std::string(31, 'a') + static_cast<char>('0' + n);
    item.size = file.size;
    item.type = file.type;
    item.mirrorCount = file.mirrors;
    item.time = file.time;
    // Three mirrors give 10002, 10003 and 10004. The links have to be in place before the item is
    // copied into the map below.
    for (int m = 0; m < file.mirrors; ++m)
      item.sources.push_back("vorn://1000" + std::to_string(m + 2) + "/share/" + item.name);
    // Counts mirrors, not files: the eight rows add up to 19.
    set.total += file.mirrors;
    set.byMd5[item.md5] = item;
    ++n;
  }
  for (const auto& [md5, item] : set.byMd5) set.items.push_back(item);
  SortSearchResults(set.items, kOrderByMirrors);
  return set;
}

}  // namespace

wxTopLevelWindow* MakeSearchResultsWindow(const GalleryContext& c) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "vorn-gallery", wxPoint(40, 40), wxSize(760, 300), wxBORDER_NONE);
  auto* page = new CSearchResultPage(frame, Context(c), "sample", {});
  page->SetSize(frame->GetClientSize());
  page->ShowResults(StandInResults());
  page->GetList()->Model().Select(1, true);
  return frame;
}

wxTopLevelWindow* MakeAdvancedSearchDialog(const GalleryContext& c) { return new CAdvSearchDlg(nullptr, Context(c)); }

wxTopLevelWindow* MakeSiteChooserDialog(const GalleryContext& c) {
  // The first folder is given twice, so the four links name three distinct folders.
  auto* dialog = new CSiteChooserDlg(
      nullptr, Context(c),
      {"vorn://10002/share", "vorn://10002/share", "vorn://10007/music/albums", "http://files.example/pub/music"});
  dialog->List()->SetSelection(2);
  return dialog;
}
