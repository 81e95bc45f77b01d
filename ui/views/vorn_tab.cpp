#include "ui/views/vorn_tab.h"

#include "ui/views/browse_page.h"

CVornTab::CVornTab(wxWindow* parent, const wxRect& rect, ViewContext& context, FilePages& pages)
    : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize()),
      context_(context),
      filePages_(&pages),
      searchLocks_(std::make_shared<SearchLockTable>()) {}
CVornTab::~CVornTab() = default;
void CVornTab::ApplySkinColors() {}
void CVornTab::ReloadSkin() {}
CBrowsePage* CVornTab::OpenPage(const std::string&, int) { return nullptr; }
CBrowsePage* CVornTab::OpenSearchPage(SearchQuery) { return nullptr; }
int CVornTab::InsertPage(int, const std::string&, int) { return -1; }
void CVornTab::ClosePage(int) {}
void CVornTab::ShowServiceStatus() {}
void CVornTab::UpdateServiceStatus(const std::vector<UploadItem>&, int) {}
int CVornTab::FindPageIndex(const CBrowsePage*) const { return -1; }
CBrowsePage* CVornTab::FindPageBySearchKey(SearchKey) const { return nullptr; }
void CVornTab::SetPageTitle(int, const std::string&) {}
std::string CVornTab::GetPageTitle(int) const { return {}; }
void CVornTab::SetPageText(int, const std::string&) {}
int CVornTab::GetPageCount() const { return 0; }
CBrowsePage* CVornTab::GetActivePage() const { return nullptr; }
CBrowsePage* CVornTab::GetPage(int) const { return nullptr; }
int CVornTab::FindPageByAddress(const std::string&) const { return -1; }
void CVornTab::ClearPageResults(int) {}
void CVornTab::ShowPageResults(int, SearchResultSet) {}
void CVornTab::GoBack() {}
void CVornTab::GoForward() {}
void CVornTab::Refresh() {}
void CVornTab::SetCurPage(int) {}
bool CVornTab::FitTabWidths(int) { return false; }
bool CVornTab::FitTabWidths() { return false; }
