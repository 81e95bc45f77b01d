#include "ui/views/html_ctrl.h"

#include <glib-object.h>
#include <wx/webview.h>

#include "common/log.h"
#include "ui/core/browser_rules.h"
#include "ui/core/gbk_scan.h"
#include "ui/core/program_file_path.h"
#include "ui/skin/wx_text.h"
#include "ui/views/browse_page.h"
#include "ui/views/download_pane.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/pane_links.h"

namespace {

// The browser's "load-failed" signal, after the toolkit's own handler has reported the error: a
// failure the control falls back from gets no error page of the browser's (true ends the
// signal), which would otherwise be loaded after the fallback page and replace it.
gboolean OnLoadFailed(void*, int, char*, void*, gpointer control) {
  return static_cast<CHtmlCtrl*>(control)->IsFallingBack() ? TRUE : FALSE;
}

std::string ToGbk(const wxString& text) {
  std::string gbk;
  if (!FromWx(text, gbk)) gbk = text.utf8_string();  // an address GBK cannot write keeps its bytes
  return gbk;
}

}  // namespace

CHtmlCtrl::CHtmlCtrl(wxWindow* parent, const wxRect& rect, ViewContext& context)
    : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE), context_(context) {
  // Making a web view starts the browser engine, which takes seconds on a busy machine: it is
  // made from the event loop (so a window being built shows first), or at once when someone
  // asks for it.
  CallAfter([this] { MakeView(); });
  Bind(wxEVT_SIZE, &CHtmlCtrl::OnSize, this);
}

void CHtmlCtrl::MakeView() {
  if (view_ || !wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return;
  view_ = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxPoint(0, 0), GetClientSize());
  if (!view_) return;
  view_->Bind(wxEVT_WEBVIEW_NAVIGATING, &CHtmlCtrl::OnNavigating, this);
  view_->Bind(wxEVT_WEBVIEW_ERROR, &CHtmlCtrl::OnError, this);
  view_->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &CHtmlCtrl::OnPageChanged, this);
  view_->Bind(wxEVT_WEBVIEW_LOADED, &CHtmlCtrl::OnPageChanged, this);
  if (void* native = view_->GetNativeBackend()) {
    g_signal_connect(native, "load-failed", G_CALLBACK(OnLoadFailed), this);
  }
  ApplySkinColors();
  // What was asked for before the view was there.
  if (waitingHtml_) {
    waitingHtml_ = false;
    view_->SetPage(wxString::FromUTF8(html_), wxString());
    html_.clear();
  } else if (!pending_.empty()) {
    view_->LoadURL(ToWx(pending_));
  }
}

wxWebView* CHtmlCtrl::GetWebView() {
  MakeView();
  return view_;
}

bool CHtmlCtrl::HasBrowser() const {
  return view_ != nullptr || wxWebView::IsBackendAvailable(wxWebViewBackendDefault);
}

CHtmlCtrl::~CHtmlCtrl() {
  if (view_) {
    if (void* native = view_->GetNativeBackend()) g_signal_handlers_disconnect_by_data(native, this);
  }
}

std::string CHtmlCtrl::FallbackPage() const { return kLocalHomePage; }

void CHtmlCtrl::Navigate(const std::string& address) {
  const std::string url = BrowserAddress(address);
  pending_ = url;
  waitingHtml_ = false;
  html_.clear();
  if (view_) view_->LoadURL(ToWx(url));
}

void CHtmlCtrl::ShowHtml(const std::string& utf8Html) {
  pending_.clear();
  if (view_) {
    view_->SetPage(wxString::FromUTF8(utf8Html), wxString());
    return;
  }
  waitingHtml_ = true;
  html_ = utf8Html;
}

std::string CHtmlCtrl::GetLocationURL() const { return view_ ? ToGbk(view_->GetCurrentURL()) : std::string(); }

void CHtmlCtrl::GoBack() {
  if (view_ && view_->CanGoBack()) view_->GoBack();
}

void CHtmlCtrl::GoForward() {
  if (view_ && view_->CanGoForward()) view_->GoForward();
}

void CHtmlCtrl::Reload() {
  if (view_) view_->Reload();
}

void CHtmlCtrl::OnSize(wxSizeEvent& event) {
  if (view_) view_->SetSize(GetClientSize());
  event.Skip();
}

void CHtmlCtrl::OnNavigating(wxWebViewEvent& event) {
  const std::string url = ToGbk(event.GetURL());
  const NavigationAction action = DecideNavigation(url);
  if (action.kind == NavigationAction::kProceed) {
    pending_ = url;
    return;
  }
  event.Veto();
  // The program's own windows open after the browser's callback has returned.
  MainFrameHost& frame = context_.frame;
  PaneLinks& panes = context_.panes;
  const std::string saveFolder = context_.app.savePath;
  if (action.kind == NavigationAction::kProgramLink) {
    CallAfter([&frame, url] { frame.OpenCustomUrl(url); });
    return;
  }
  CallAfter([&frame, &panes, url, saveFolder, action] {
    frame.ShowDownloadPane(true);
    DownloadPane* downloads = panes.Downloads();
    if (!downloads) return;
    if (action.ftp) downloads->DownloadFtpUrl(url, saveFolder, action.fileName);
    if (action.http) downloads->DownloadHttpUrl(url, saveFolder, action.fileName);
  });
}

void CHtmlCtrl::OnError(wxWebViewEvent& event) {
  event.Skip();
  // The toolkit reports a name that does not resolve, or a host that does not answer, as an
  // error of its own kind; a load the user or a newer load stopped is no failure.
  if (event.GetInt() == wxWEBVIEW_NAV_ERR_USER_CANCELLED) return;
  LogDebug("Vorn: page failed %s\n", ToGbk(event.GetURL()).c_str());
  if (!FallBackAfterError(fallbacks_, ToGbk(event.GetURL()), pending_)) return;
  fallbacks_ = 1;
  unreached_ = pending_;
  fallbackDue_ = true;
  CallAfter([this] { FallBackWhenIdle(); });
}

void CHtmlCtrl::FallBackWhenIdle() {
  // The local page is loaded once the failed load is over.
  if (!fallbackDue_ || !view_ || view_->IsBusy()) return;
  fallbackDue_ = false;
  Navigate(ResolveShippedFile(context_.app.programDir, context_.app.installDir, FallbackPage()));
}

void CHtmlCtrl::OnPageChanged(wxWebViewEvent& event) {
  NameTab();
  if (event.GetEventType() == wxEVT_WEBVIEW_LOADED) FallBackWhenIdle();
  event.Skip();
}

void CHtmlCtrl::ApplySkinColors() {
  if (!view_) return;
  const wxString script = wxString::FromUTF8(SkinColorsScript(context_.skin.Colors()));
  // Before the page's first paint on every load, so it never shows another skin's colours.
  view_->RemoveAllUserScripts();
  view_->AddUserScript(script, wxWEBVIEW_INJECT_AT_DOCUMENT_START);
  // The page shown now takes them by loading again (a page still loading takes them at its
  // start). No script is run on it: a script's result would bring the browser's script engine
  // into this process.
  const wxString shown = view_->GetCurrentURL();
  if (!view_->IsBusy() && !shown.empty() && shown != wxWebViewDefaultURLStr) view_->Reload();
}

void CHtmlCtrl::NameTab() {
  auto* page = dynamic_cast<CBrowsePage*>(GetParent());
  auto* strip = page ? dynamic_cast<CVornTab*>(page->GetParent()) : nullptr;
  if (!strip) return;
  const int index = strip->FindPageIndex(page);
  if (index < 0) return;
  WebPageShown shown;
  shown.location = GetLocationURL();
  // Before the first page arrives (or when it could not), the view shows its empty page: the
  // tab keeps the address it was opened for.
  if (shown.location == "about:blank" && !pending_.empty()) shown.location = pending_;
  // A title GBK cannot write is no title: the tab shows the address instead.
  if (!FromWx(view_->GetCurrentTitle(), shown.title)) shown.title.clear();
  shown.fallbackAddress =
      FileAddress(ResolveShippedFile(context_.app.programDir, context_.app.installDir, FallbackPage()));
  shown.unreachedAddress = unreached_;
  strip->SetPageTitle(index, WebPageTabTitle(shown, context_.app.programDir));
}

PagePanelMaker BrowserPagePanel(ViewContext& context) {
  return [&context](wxWindow* parent, const std::string& url) -> wxWindow* {
    auto* browser = new CHtmlCtrl(parent, wxRect(wxPoint(0, 0), parent->GetClientSize()), context);
    browser->Navigate(url);
    return browser;
  };
}
