/*
 * Wraps one page of the tab strip: a window with a single child control chosen by the page's kind.
 * The two factories create the window, then the control, and return null after destroying the
 * window if there is no control. Back, forward, refresh and skin changes are passed to the browser
 * or to the file pane, whichever the page has, and a text page ignores them. A peer folder page
 * also paints a strip below its list; its peer line stays empty until the answer to
 * RequestPeerInfo reaches OnUserInfo.
 */
#include "ui/views/browse_page.h"

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/log.h"
#include "platform/text_encoding.h"
#include "ui/core/link_checks.h"
#include "ui/views/core/peer_line.h"
#include "ui/core/sound_player.h"
#include "ui/link/iplookup_binding.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/views/pane_links.h"
#include "ui/views/vorn_tab.h"

#include "ui/core/browser_rules.h"
#include "ui/skin/wx_text.h"
#include "ui/views/file_pages.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/service_status_page.h"

namespace {

// The strip of the status line and the peer line under a peer folder's list.
constexpr int kStatusHeight = 22;
constexpr int kStatusLeft = 10;
constexpr int kStatusWidth = 155;
// The status column ends at 10 + 155 = 165, so the peer line starts five pixels after it and the
// two do not overlap.
constexpr int kPeerLeft = 170;
constexpr int kPeerWidth = 700;

}  // namespace

CBrowsePage* CBrowsePage::Make(wxWindow* strip, const wxRect& rect, ViewContext& context, FilePages& pages,
                               const std::string& address, int kind) {
  // Search results are refused here because they need a query and a key, which MakeSearch takes.
  if (kind < kPeerFolderPage || kind > kPostPage || kind == kSearchResultsPage) return nullptr;
  auto* page = new CBrowsePage(strip, rect, context, address, kind, 0);
  if (!page->MakeControl(pages, nullptr)) {
    // Destroy also takes along a child control that was already made.
    page->Destroy();
    return nullptr;
  }
  // Asked for after the list exists, because the answer adds a row to it.
  if (kind == kPeerFolderPage) page->RequestPeerInfo();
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
  // The page starts hidden, so it does not flash over the current one while its control is being
  // made.
  Hide();
  SetBackgroundColour(*wxWHITE);
  Bind(wxEVT_SIZE, &CBrowsePage::OnSize, this);
  if (kind_ == kPeerFolderPage) {
    // wxAutoBufferedPaintDC requires this style; it also leaves the whole background to OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    status_ = GBK("正在访问中，请稍候...");
    Bind(wxEVT_PAINT, &CBrowsePage::OnPaint, this);
    PlayProgramSound(context_.sound, context_.app.settings.options, context_.app.installDir, "sound\\process.wav");
  }
}

CBrowsePage::~CBrowsePage() = default;

// Fills the one pointer that matches the kind and sets control_ to its window. Returns false when
// the maker gave nothing, when the kind is unknown, or when the form text cannot be turned into
// UTF-8; the caller must then destroy the page.
bool CBrowsePage::MakeControl(FilePages& pages, const SearchQuery* query) {
  switch (kind_) {
    case kPeerFolderPage:
      dirList_ = pages.MakeDirList(this, address_);
      if (dirList_) control_ = dirList_->GetWindow();
      LayOut();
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
  LayOut();
  event.Skip();
}

void CBrowsePage::LayOut() {
  if (!control_) return;
  const wxSize size = GetClientSize();
  if (kind_ == kPeerFolderPage) {
    // Leaves two pixels above the list and the strip below it: a page 400 high gives a list of 400
    // - 2 - 22 = 376. Below 24 pixels the height is held at 0 instead of going negative.
    control_->SetSize(0, 2, size.x, std::max(0, size.y - 2 - kStatusHeight));
    // The class name is needed: a plain Refresh would call this class's own, which reloads the
    // content instead of repainting.
    wxWindow::Refresh(false);
  } else {
    control_->SetSize(size);
  }
}

void CBrowsePage::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const SkinColorTable& colors = context_.skin.Colors();
  dc.SetBackground(wxBrush(ToWxColour(colors[kBkColor])));
  dc.Clear();
  const wxSize size = GetClientSize();
  dc.SetFont(SkinFont(GBK("宋体"), 13));
  dc.SetTextForeground(ToWxColour(colors[kTextColor]));
  const auto draw = [&](const std::string& text, int left, int width) {
    const wxRect rect(left, size.y - kStatusHeight, width, kStatusHeight);
    // Cuts a long text at its column's edge, so the status cannot run into the peer line.
    wxDCClipper clip(dc, rect);
    const wxString shown = ToWx(text);
    dc.DrawText(shown, rect.x, rect.y + (rect.height - dc.GetTextExtent(shown).y) / 2);
  };
  draw(status_, kStatusLeft, kStatusWidth);
  draw(peerLine_, kPeerLeft, kPeerWidth);
}

void CBrowsePage::SetStatusText(const std::string& text) {
  if (status_ == text) return;
  status_ = text;
  LogDebug("Vorn: folder page status %s\n", text.c_str());
  wxWindow::Refresh(false);
}

void CBrowsePage::ShowLink(const std::string& link) {
  auto* strip = dynamic_cast<CVornTab*>(GetParent());
  // Outside a tab strip there is no title to change, and the address bar is left alone too.
  if (!strip) return;
  strip->SetPageTitle(strip->FindPageIndex(this), link);
  context_.panes.SetAddressText(link);
}

void CBrowsePage::OpenInNewPage(const std::string& link) {
  // The new page gets this page's kind, so a link from a folder page opens as a folder page.
  if (auto* strip = dynamic_cast<CVornTab*>(GetParent())) strip->InsertPage(strip->FindPageIndex(this), link, kind_);
}

void CBrowsePage::RequestPeerInfo() {
  ticket_ = context_.answers.Register(*this);
  UserId peer;
  std::string path;
  std::string link = address_;
  // The prefix is added to the local copy, not to address_. An address shorter than seven
  // characters compares unequal and gets it as well.
  if (link.compare(0, 7, "vorn://") != 0) link.insert(0, "vorn://");
  // Nothing is sent without a ticket, a link that parses and a peer id that is set; the status
  // then keeps its waiting text.
  if (ticket_ && ParseVornLink(link, peer, path) && peer.IsSet())
    context_.bridge.BridgeRequestUserInfo(ticket_.Id(), std::list<UserId>{peer});
}

void CBrowsePage::OnUserInfo(const std::vector<UserInfoItem>& users) {
  if (context_.app.closing.IsSet() || users.empty()) return;
  // One peer was asked for, so the first entry is the one used.
  const UserInfoItem& peer = users.front();
  if (dirList_) dirList_->AddHomePageRow(ToString(peer.uid));
  const PeerLine line = MakePeerLine(
      peer, static_cast<int32_t>(context_.app.selfStatus.level),
      [this](const std::string& ip) { return IpvaneIPLookUp(context_.ipvane, context_.app.programDir, ip); });
  // An unreachable peer changes the status text; the peer line is shown either way.
  if (line.unreachable) SetStatusText(UnreachableStatus());
  peerLine_ = line.text;
  wxWindow::Refresh(false);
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
  // The strip under the list is painted by the page itself in skin colours, so the pane's reload
  // does not cover it.
  if (kind_ == kPeerFolderPage) wxWindow::Refresh(false);
  if (browser_) browser_->ApplySkinColors();
}

void CBrowsePage::SetText(const std::string& text) {
  // The text comes as the system's edit controls take it (CR LF ends a line, a lone LF none).
  if (edit_) edit_->SetValue(ToWx(EditTextLines(text)));
}

// At most one of the three is set, since MakeControl fills them by kind. For web, post and text
// pages the last return gives null, which callers test for.
FilePagePane* CBrowsePage::Pane() const {
  if (dirList_) return dirList_;
  if (results_) return results_;
  return uploads_;
}
