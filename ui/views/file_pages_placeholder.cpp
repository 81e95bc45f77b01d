/*
 * Supplies panes that paint a title and a few text lines, and runs the searches behind the result
 * panes. MakeSearchResults registers a pane under its key and StartSearch queues a job;
 * RunSearches takes jobs on the worker thread and sends each result through delivery_ to Deliver,
 * which looks the pane up again by key. The queue and stopping_ are shared between the threads
 * under lock_, while panes_ is touched on the UI thread alone and needs no lock.
 */
#include "ui/views/file_pages_placeholder.h"

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "platform/thread_name.h"
#include "ui/core/size_time_text.h"
#include "ui/link/search_client.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"
#include "ui/views/skin_view.h"

namespace {

void PaintPane(wxWindow* pane, const SkinContext& skin, const std::string& title,
               const std::vector<std::string>& lines) {
  wxAutoBufferedPaintDC dc(pane);
  const SkinColorTable& colors = skin.Colors();
  const wxSize size = pane->GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(colors[kListBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetTextForeground(ViewColour(colors[kTextColor]));
  dc.SetFont(SkinFont(GBK("宋体"), 14, wxFONTWEIGHT_BOLD));
  dc.DrawText(ToWx(title), 16, 14);
  dc.SetFont(SkinFont(GBK("宋体"), 12));
  int y = 38;
  for (const std::string& line : lines) {
    // Stops at the first line that would start below the pane: at a height of 100, lines at 38,
    // 56, 74 and 92 are drawn and 110 ends the loop.
    if (y > size.y) break;
    dc.DrawText(ToWx(line), 16, y);
    y += 18;
  }
}

// A page's pane that names what it stands for.
template <class Pane>
class PlaceholderPane : public wxWindow, public Pane {
 public:
  PlaceholderPane(wxWindow* page, const SkinContext& skin, std::string title)
      : wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize(), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
        skin_(skin),
        title_(std::move(title)) {
    // wxAutoBufferedPaintDC in PaintPane requires this background style, so it is set before the
    // first paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPane(this, skin_, title_, {note_}); });
  }

  wxWindow* GetWindow() override { return this; }
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override { wxWindow::Refresh(false); }
  void ReloadSkin() override { wxWindow::Refresh(false); }

 protected:
  std::string note_;

 private:
  const SkinContext& skin_;
  std::string title_;
};

class PlaceholderDirList : public PlaceholderPane<DirListPane> {
 public:
  PlaceholderDirList(wxWindow* page, const SkinContext& skin, const std::string& address)
      : PlaceholderPane(page, skin, address) {
    note_ = GBK("对方共享的文件");
  }
};

}  // namespace

PlaceholderSearchPane::PlaceholderSearchPane(wxWindow* page, const SkinContext& skin, std::string keyword,
                                             std::function<void()> refresh)
    : wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize(), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      skin_(skin),
      keyword_(std::move(keyword)),
      refresh_(std::move(refresh)) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &PlaceholderSearchPane::OnPaint, this);
}

void PlaceholderSearchPane::Refresh() {
  ClearResults();
  if (refresh_) refresh_();
}

void PlaceholderSearchPane::ShowResults(SearchResultSet results) {
  results_ = std::move(results);
  // Tells a finished search that found no files from one still running, as both leave results_
  // empty.
  done_ = true;
  wxWindow::Refresh(false);
}

void PlaceholderSearchPane::ClearResults() {
  results_ = SearchResultSet{};
  done_ = false;
  wxWindow::Refresh(false);
}

std::vector<std::string> PlaceholderSearchPane::Lines() const {
  if (!done_) return {GBK("正在搜索……")};
  if (results_.items.empty()) return {GBK("没有找到文件")};
  std::vector<std::string> lines = {GBK("搜索结果：找到 ") + std::to_string(results_.items.size()) + GBK(" 个文件")};
  // The heading carries the full count but the list is capped: 100 files found give the heading
  // and 40 item lines.
  for (size_t i = 0; i < results_.items.size() && i < kShownItems; ++i) {
    const SearchResultItem& item = results_.items[i];
    lines.push_back(item.name + "    " + FormatLargeFileSize(item.size) + "    " + std::to_string(item.mirrorCount) +
                    GBK(" 个来源"));
  }
  return lines;
}

void PlaceholderSearchPane::OnPaint(wxPaintEvent&) { PaintPane(this, skin_, keyword_, Lines()); }

FilePagesPlaceholder::FilePagesPlaceholder(const SkinContext& skin, CSearchClient& search)
    : skin_(skin), search_(search) {}

FilePagesPlaceholder::~FilePagesPlaceholder() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Set under lock_ so the worker cannot test its wait condition just before the change and then
    // miss the wake-up.
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // Joined after lock_ is released, since the worker needs it to see stopping_ and return; the
  // members it uses must outlive the thread.
  if (worker_.joinable()) worker_.join();
}

DirListPane* FilePagesPlaceholder::MakeDirList(wxWindow* page, const std::string& address) {
  return new PlaceholderDirList(page, skin_, address);
}

SearchResultPane* FilePagesPlaceholder::MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) {
  auto* pane = new PlaceholderSearchPane(page, skin_, query.keyword, [this, key, query] { StartSearch(key, query); });
  panes_[key] = pane;
  pane->Bind(wxEVT_DESTROY, [this, key, pane](wxWindowDestroyEvent& event) {
    // Destroy events of child windows propagate up to here as well; only the pane's own may remove
    // the entry.
    if (event.GetEventObject() == pane) panes_.erase(key);
    event.Skip();
  });
  StartSearch(key, query);
  return pane;
}

void FilePagesPlaceholder::StartSearch(SearchKey key, const SearchQuery& query) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) return;
    jobs_.push_back({key, query});
    if (!worker_.joinable()) worker_ = std::thread([this] { RunSearches(); });
  }
  wake_.notify_all();
}

void FilePagesPlaceholder::RunSearches() {
  platform::NameThisThread("page-search");
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    SearchResultSet results;
    // The job left the queue under lock_, but the search runs without it, so the UI thread can
    // queue more meanwhile.
    search_.QueryFile(job.query, &results);
    // The key travels with the result instead of the pane's address, because the pane may be
    // destroyed while the search runs.
    delivery_.CallAfter(
        [this, key = job.key, results = std::move(results)]() mutable { Deliver(key, std::move(results)); });
  }
}

void FilePagesPlaceholder::Deliver(SearchKey key, SearchResultSet results) {
  const auto pane = panes_.find(key);
  if (pane != panes_.end()) pane->second->ShowResults(std::move(results));
}
