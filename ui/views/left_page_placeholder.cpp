/*
 * One window class plays all four pages of the left view, told apart only by the colour and name
 * its factory method passes. Painting looks the colours up in the skin each time, so a skin change
 * needs no more than a repaint. Commands that cannot be carried out yet meet in one message-box
 * helper, while the four site lists are only written to the debug log.
 */
#include "ui/views/left_page_placeholder.h"

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/core/program_dialogs.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"
#include "ui/views/skin_view.h"

namespace {

// Each id brings its own leading space, so ids that print as 5 and 7 give " 5 7" and the log line
// ends "good sites: 5 7". An empty list gives an empty string and the line ends at the colon.
std::string Ids(const std::vector<UserInfoItem>& users) {
  std::string ids;
  for (const UserInfoItem& user : users) ids += " " + ToString(user.uid);
  return ids;
}

void LogUsers(const char* list, const std::vector<UserInfoItem>& users) {
  LogDebug("Vorn: user list %s:%s\n", list, Ids(users).c_str());
}

}  // namespace

CLeftPagePlaceholder::CLeftPagePlaceholder(wxWindow* parent, ViewContext& context, SkinColorEntry colour,
                                           std::string name)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      context_(context),
      colour_(colour),
      name_(std::move(name)),
      chats_(context.frame, context.app) {
  // wxAutoBufferedPaintDC needs this style. The system then erases nothing, so OnPaint must cover
  // the whole client area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CLeftPagePlaceholder::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // The text is placed from the client size, so a new size moves it and the whole window is
    // painted again.
    Refresh(false);
    event.Skip();
  });
}

void CLeftPagePlaceholder::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(ViewColour(context_.skin.Colors()[colour_])));
  dc.Clear();
  // The page's name, and below it that it is not built yet, centred a third of the way down.
  dc.SetTextForeground(ViewColour(context_.skin.Colors()[kTextColor]));
  const wxSize size = GetClientSize();
  // With a client height of 300 the first line starts at 100; if it is 20 high, the second starts
  // at 124.
  int y = size.y / 3;
  for (const std::string& line : {name_ + GBK("页面"), GBK("尚未完成")}) {
    dc.SetFont(SkinPointFont(GBK("宋体"), 90));
    const wxString text = ToWx(line);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (size.x - extent.x) / 2, y);
    y += extent.y + 4;
  }
}

void CLeftPagePlaceholder::SayNotBuilt(const std::string& what) {
  context_.boxes.ShowPlainBox(NotBuiltYetCaption(), NotBuiltYetText(what));
}

void CLeftPagePlaceholder::OnAddGroupCommand() { SayNotBuilt(WindowCalled(GBK("添加好友分组"))); }

void CLeftPagePlaceholder::OnFindNeighbor(const std::vector<UserInfoItem>& sites) { LogUsers("neighbours", sites); }
void CLeftPagePlaceholder::OnFindPublicIPUser(const std::vector<UserInfoItem>& sites) {
  LogUsers("independent sites", sites);
}
void CLeftPagePlaceholder::OnFindGoodSite(const std::vector<UserInfoItem>& sites) { LogUsers("good sites", sites); }
void CLeftPagePlaceholder::OnFindManagerSite(const std::vector<UserInfoItem>& sites) {
  LogUsers("manager sites", sites);
}

// The kind is ignored here and in ClearHistory: both name the page, not the branch.
void CLeftPagePlaceholder::ShowBranch(int) { SayNotBuilt(GBK("“") + name_ + GBK("”页面")); }
void CLeftPagePlaceholder::ClearHistory(int) { SayNotBuilt(GBK("“") + name_ + GBK("”页面")); }

// The parent window owns the new page and deletes it with its other children, so callers keep the
// pointer but must not delete it.
FriendsPage* LeftPagePlaceholders::MakeFriendsPage(wxWindow* parent, ViewContext& context) {
  return new CLeftPagePlaceholder(parent, context, kMyNetworkPageBkColor, GBK("好友"));
}
SharePage* LeftPagePlaceholders::MakeSharePage(wxWindow* parent, ViewContext& context) {
  return new CLeftPagePlaceholder(parent, context, kSharePageBkColor, GBK("共享"));
}
PersonalPage* LeftPagePlaceholders::MakePersonalPage(wxWindow* parent, ViewContext& context) {
  return new CLeftPagePlaceholder(parent, context, kPersonalPageBkColor, GBK("个人信息"));
}
HistoryPage* LeftPagePlaceholders::MakeHistoryPage(wxWindow* parent, ViewContext& context) {
  return new CLeftPagePlaceholder(parent, context, kHistoryPageBkColor, GBK("历史纪录"));
}
