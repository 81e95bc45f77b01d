#include "ui/views/file_pages_placeholder.h"

#include <wx/dcbuffer.h>
#include <wx/window.h>

#include "common/gbk_text.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"
#include "ui/views/skin_view.h"

namespace {

// A page's pane that names what it stands for.
template <class Pane>
class PlaceholderPane : public wxWindow, public Pane {
 public:
  PlaceholderPane(wxWindow* page, const SkinContext& skin, std::string title)
      : wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize(), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
        skin_(skin),
        title_(std::move(title)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PlaceholderPane::OnPaint, this);
  }

  wxWindow* GetWindow() override { return this; }
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override { wxWindow::Refresh(false); }
  void ReloadSkin() override { wxWindow::Refresh(false); }

 protected:
  std::string note_;

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const SkinColorTable& colors = skin_.Colors();
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ViewColour(colors[kListBkColor])));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetTextForeground(ViewColour(colors[kTextColor]));
    dc.SetFont(SkinFont(GBK("宋体"), 14, wxFONTWEIGHT_BOLD));
    dc.DrawText(ToWx(title_), 16, 14);
    dc.SetFont(SkinFont(GBK("宋体"), 12));
    dc.DrawText(ToWx(note_), 16, 38);
  }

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

class PlaceholderResults : public PlaceholderPane<SearchResultPane> {
 public:
  PlaceholderResults(wxWindow* page, const SkinContext& skin, const std::string& keyword)
      : PlaceholderPane(page, skin, keyword) {
    note_ = GBK("搜索结果");
  }
  void ShowResults(SearchResultSet) override {}
  void ClearResults() override {}
};

class PlaceholderUploads : public PlaceholderPane<UploadListPane> {
 public:
  PlaceholderUploads(wxWindow* page, const SkinContext& skin) : PlaceholderPane(page, skin, GBK("对外服务状态")) {}
  void UpdateConnections(const std::vector<UploadItem>& items, int) override {
    note_ = std::to_string(items.size());
    wxWindow::Refresh(false);
  }
};

}  // namespace

DirListPane* FilePagesPlaceholder::MakeDirList(wxWindow* page, const std::string& address) {
  return new PlaceholderDirList(page, skin_, address);
}

SearchResultPane* FilePagesPlaceholder::MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey) {
  return new PlaceholderResults(page, skin_, query.keyword);
}

UploadListPane* FilePagesPlaceholder::MakeUploadList(wxWindow* page) { return new PlaceholderUploads(page, skin_); }
