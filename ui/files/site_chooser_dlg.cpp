/*
 * Lists folder addresses and opens the ones the user selects, each by the route its prefix calls
 * for. The constructor fills the list in the order of folders_, and that shared order is what lets
 * a selected row number serve as an index into the vector. The button and the Enter key both lead
 * to OnOpenFolders, which checks the size of the selection, opens the rows and ends the dialog.
 */
#include "ui/files/site_chooser_dlg.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/link/search_result_rows.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"
#include "ui/views/pane_links.h"

namespace {

constexpr int kMargin = 16;

// The match is case-sensitive and needs all seven characters; a shorter text such as "vorn:"
// compares unequal and counts as a web address.
bool IsPeerAddress(const std::string& address) { return address.compare(0, 7, "vorn://") == 0; }

}  // namespace

CSiteChooserDlg::CSiteChooserDlg(wxWindow* parent, ViewContext& context, std::vector<std::string> folders)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(297), DialogUnitsY(150))),
      context_(context),
      folders_(std::move(folders)) {
  SetCaption(GBK(" 请选择你想浏览的站点及其目录 "));
  SetCaptionStyle(false, false);
  context.skin.Load(browseOut_, "buttons\\longbrowseBtnOut.bmp");
  context.skin.Load(browseIn_, "buttons\\longbrowseBtnIn.bmp");
  const wxSize client = GetClientSize();
  const int top = TopBandHeight() + 10;
  // The layout is worked out from the bottom up. With a client height of 300 and a top of 40, the
  // button row starts at 220 and the list is 220 - 40 - 10 = 170 high, which leaves a gap of 10
  // above the row.
  const int buttonTop = client.y - 80;
  // The list must stay unsorted: a sorting style would break the match between rows and folders_.
  list_ = new wxListBox(this, 1082, wxPoint(kMargin, top), wxSize(client.x - 2 * kMargin, buttonTop - top - 10), 0,
                        nullptr, wxLB_EXTENDED | wxLB_NEEDED_SB);
  list_->SetFont(SkinFont(GBK("宋体"), 12));
  list_->SetBackgroundColour(ToWxColour(context.skin.Colors()[kListBkColor]));
  for (const std::string& folder : folders_) list_->Append(ToWx(folder));
  AddDialogLabel(this, GBK("按ctrl+a选中全部站点或去掉所有选中项"), wxPoint(kMargin, buttonTop + 4),
                 context.skin.Colors()[kTextColor]);
  open_ =
      AddPictureButton(this, 1079, browseIn_, browseOut_, wxPoint(client.x - browseOut_.GetSize().x - 30, buttonTop));
  open_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpenFolders(); });
  SetDefaultItem(open_);
  // Ctrl+A wherever the keyboard is in the dialog; the key then goes on as usual.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.ControlDown() && (event.GetKeyCode() == 'A' || event.GetKeyCode() == 'a')) ToggleSelectAll();
    event.Skip();
  });
  CentreOnProgramWindow(*this);
}

// The flag remembers the last toggle, not the selection itself: after Ctrl+A and a click on one
// line, the next Ctrl+A still clears the list.
void CSiteChooserDlg::ToggleSelectAll() {
  for (unsigned i = 0; i < list_->GetCount(); ++i) {
    if (selectAll_)
      list_->Deselect(static_cast<int>(i));
    else
      list_->SetSelection(static_cast<int>(i));
  }
  selectAll_ = !selectAll_;
}

void CSiteChooserDlg::OnOpenFolders() {
  wxArrayInt selections;
  list_->GetSelections(selections);
  // An empty selection or a declined question returns with the dialog still open and the selection
  // kept.
  switch (CheckFolderChoice(selections.size())) {
    case FolderChoice::kNone:
      context_.boxes.ShowPlainBox(GBK("提示"), GBK("请选中1至多个文件目录"));
      return;
    case FolderChoice::kAskFirst:
      if (context_.boxes.Ask(GBK("提示"), GBK("您一次选中了超过20个文件目录了, 可能会很慢, 真的要打开吗？"),
                             kBoxOkCancel) != 1)
        return;
      break;
    case FolderChoice::kOpen:
      break;
  }
  // Sorting makes the folders open in list order whatever order the control reports: rows 4, 0, 2
  // open as 0, 2, 4.
  std::vector<int> rows(selections.begin(), selections.end());
  std::sort(rows.begin(), rows.end());
  for (const int row : rows) Open(folders_[static_cast<size_t>(row)]);
  EndModal(wxID_OK);
}

void CSiteChooserDlg::Open(const std::string& folder) {
  // A set opener takes every folder, so the prefix is not looked at.
  if (opener_) {
    opener_(folder);
  } else if (IsPeerAddress(folder)) {
    context_.panes.OpenAddress(folder);
  } else {
    context_.panes.OpenWebPage(folder);
  }
}
