#include "ui/views/browse_page.h"

#include <wx/textctrl.h>

#include "platform/text_encoding.h"
#include "ui/core/browser_rules.h"
#include "ui/skin/wx_text.h"
#include "ui/views/file_pages.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/service_status_page.h"

CBrowsePage* CBrowsePage::Make(wxWindow* strip, const wxRect& rect, ViewContext& context, FilePages& pages,
                               const std::string& address, int kind) {
  if (kind < kPeerFolderPage || kind > kPostPage || kind == kSearchResultsPage) return nullptr;
  auto* page = new CBrowsePage(strip, rect, context, address, kind, 0);
  if (!page->MakeControl(pages, nullptr)) {
    page->Destroy();
    return nullptr;
  }
  return page;
}

CBrowsePage* CBrowsePage::MakeSearch(wxWindow* strip, const wxRect& rect, ViewContext& context, FilePages& pages,
                                     const SearchQuery& query, SearchKey key) {
  auto* page = new CBrowsePage(strip, rect, context, query.keyword, kSearchResultsPage, key);
  if (!page->MakeControl(pages, &query)) {
    page->Destroy();
    return nullptr;
  }
  return page;
}

CBrowsePage::CBrowsePage(wxWindow* strip, const wxRect& rect, ViewContext& context, std::string address, int kind,
                         SearchKey key)
    : wxWindow(strip, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE),
      context_(context),
      address_(std::move(address)),
      kind_(kind),
      searchKey_(key) {
  Hide();
  SetBackgroundColour(*wxWHITE);
  Bind(wxEVT_SIZE, &CBrowsePage::OnSize, this);
}

CBrowsePage::~CBrowsePage() = default;

bool CBrowsePage::MakeControl(FilePages& pages, const SearchQuery* query) {
  switch (kind_) {
    case kPeerFolderPage:
      dirList_ = pages.MakeDirList(this, address_);
      if (dirList_) control_ = dirList_->GetWindow();
      break;
    case kSearchResultsPage:
      results_ = query ? pages.MakeSearchResults(this, *query, searchKey_) : nullptr;
      if (results_) control_ = results_->GetWindow();
      break;
    case kServiceStatusPage:
      uploads_ = new CServiceStatusPage(this, context_);
      control_ = uploads_->GetWindow();
      break;
    case kWebPage:
    case kPostPage:
      browser_ = new CHtmlCtrl(this, wxRect(wxPoint(0, 0), GetClientSize()), context_);
      control_ = browser_;
      if (kind_ == kWebPage) {
        browser_->Navigate(address_);
      } else {
        // The form text is posted to the web root's "setCookie.html" by a page that submits itself.
        const std::string target = context_.remote.GetWebRoots().webRoot1 + "setCookie.html";
        std::string utf8;
        if (!platform::GbkToUtf8(BuildPostPage(address_, target), utf8)) return false;
        browser_->ShowHtml(utf8);
      }
      break;
    case kTextPage:
      edit_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(0, 0), GetClientSize(),
                             wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
      control_ = edit_;
      break;
    default:
      break;
  }
  return control_ != nullptr;
}

void CBrowsePage::OnSize(wxSizeEvent& event) {
  if (control_) control_->SetSize(GetClientSize());
  event.Skip();
}

void CBrowsePage::GoBack() {
  if (browser_) browser_->GoBack();
  if (FilePagePane* pane = Pane()) pane->GoBack();
}

void CBrowsePage::GoForward() {
  if (browser_) browser_->GoForward();
  if (FilePagePane* pane = Pane()) pane->GoForward();
}

void CBrowsePage::Refresh() {
  if (browser_) browser_->Reload();
  if (FilePagePane* pane = Pane()) pane->Refresh();
}

void CBrowsePage::ReloadSkin() {
  if (FilePagePane* pane = Pane()) pane->ReloadSkin();
  if (browser_) browser_->ApplySkinColors();
}

void CBrowsePage::SetText(const std::string& text) {
  if (edit_) edit_->SetValue(ToWx(text));
}

FilePagePane* CBrowsePage::Pane() const {
  if (dirList_) return dirList_;
  if (results_) return results_;
  return uploads_;
}
