/*
 * Builds the advanced search dialog and returns the chosen size range to its caller. The
 * constructor lays out the controls and copies the pop-up setting into the dialog; clicks change
 * that copy. OnSearch checks the range, then writes the setting, stores the bounds and ends the
 * dialog with wxID_OK. RunAdvancedSearchDialog wraps this sequence and reads the bounds while the
 * dialog object still exists.
 */
#include "ui/files/adv_search_dlg.h"

#include "common/gbk_text.h"
#include "ui/files/core/advanced_search_sizes.h"
#include "ui/core/dialog_units.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

constexpr int kFieldHeight = 18;
constexpr int kListHeight = 22;

// The selected text of a list ("" for none).
std::string ListText(const CVornComboBox* list) {
  const int selected = list->GetSelection();
  std::string text;
  // wxNOT_FOUND is -1 and would become a huge index in the cast, so it is ruled out first.
  if (selected != wxNOT_FOUND) FromWx(list->GetString(static_cast<unsigned>(selected)), text);
  return text;
}

}  // namespace

CAdvSearchDlg::CAdvSearchDlg(wxWindow* parent, ViewContext& context)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(233), DialogUnitsY(171))), context_(context) {
  SetCaption(GBK(" OrvikVorn高级搜索 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context.skin;
  // The pictures are loaded before the buttons are made, as the button places are worked out from
  // the picture sizes.
  skin.Load(searchOut_, "buttons\\searchBtnOut.bmp");
  skin.Load(searchIn_, "buttons\\searchBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  // A working copy, so that leaving the dialog by cancel keeps the stored setting.
  noWindow_ = context.app.settings.options.forbidPopupWnd != 0;

  const COLORREF text = skin.Colors()[kTextColor];
  const wxSize client = GetClientSize();
  AddDialogLabel(this, GBK("关键词之间用空格隔开 *o*"), wxPoint(52, 44), text);
  const int fieldTops[3] = {70, 96, 148};
  const char* const labels[3] = {"关键词包括 :", "或者包括 :", "不包含以下任意一个关键词"};
  for (int i = 0; i < 3; ++i) {
    // The third row differs: its label stands above the field at 126, and the field starts at the
    // left margin and is wider.
    const bool below = i == 2;
    const int left = below ? 52 : 135;
    const int width = below ? 332 : 248;
    if (below)
      AddDialogLabel(this, InternGbkLiteral(labels[i]), wxPoint(52, 126), text);
    else
      AddRowLabel(this, InternGbkLiteral(labels[i]), 52, fieldTops[i], kFieldHeight, text);
    // The parent dialog owns its child controls and destroys them, so the pointers kept in the
    // members are not deleted here. The ids run from 1033 to 1035.
    keywords_[i] =
        new CSkinEdit(this, 1033 + i, skin, wxString(), wxPoint(left, fieldTops[i]), wxSize(width, kFieldHeight));
    keywords_[i]->Enable(false);
  }

  const int sizeTop = 186;
  wxStaticText* larger = AddRowLabel(this, GBK("文件大小 :   大于"), 52, sizeTop, kListHeight, text);
  // Each control of this row is placed from the right edge of the one before it, so the row
  // follows the real width of the label texts. Creation therefore has to go from left to right.
  lowerList_ = new CVornComboBox(this, 1042, skin, wxPoint(larger->GetRect().GetRight() + 8, sizeTop),
                                 wxSize(80, kListHeight), wxCB_READONLY);
  for (const std::string& item : LowerSizeTexts()) lowerList_->Append(ToWx(item));
  // Selecting the first entry gives OnSearch a text to read even when the user never touches the
  // list.
  lowerList_->SetSelection(0);
  wxStaticText* smaller =
      AddRowLabel(this, GBK("小于"), lowerList_->GetRect().GetRight() + 16, sizeTop, kListHeight, text);
  upperList_ = new CVornComboBox(this, 1043, skin, wxPoint(smaller->GetRect().GetRight() + 8, sizeTop),
                                 wxSize(80, kListHeight), wxCB_READONLY);
  for (const std::string& item : UpperSizeTexts()) upperList_->Append(ToWx(item));
  upperList_->SetSelection(0);

  noWindowBox_ = AddCheckBox(this, skin, GBK("搜索不弹窗口"), wxPoint(42, 228));
  noWindowBox_->SetId(1055);
  noWindowBox_->SetCheck(noWindow_ ? 1 : 0);
  // The handler flips noWindow_ instead of asking the box, so both must start equal, as the line
  // above ensures.
  noWindowBox_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { noWindow_ = !noWindow_; });

  // The search button a little wider than its picture (its caption tells what it starts), the
  // cancel button 30 pixels from the right; both near the bottom.
  search_ = AddPictureButton(this, 1044, searchIn_, searchOut_, wxPoint(230, client.y - searchOut_.GetSize().y - 34));
  search_->SetToolTip(ToWx(GBK(" 来，开始Orvikvorn高级搜索之旅吧！")));
  search_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); });
  // No handler is bound here; wxID_CANCEL is the id by which wxWidgets dialogs recognise their
  // cancel button.
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_,
                             wxPoint(client.x - cancelOut_.GetSize().x - 30, client.y - cancelOut_.GetSize().y - 30));
  SetDefaultItem(search_);
  CentreOnProgramWindow(*this);
}

void CAdvSearchDlg::OnSearch() {
  const uint32_t lower = SizeTextBytes(ListText(lowerList_));
  const uint32_t upper = SizeTextBytes(ListText(upperList_));
  // A refusal returns before anything is stored, so the setting and the earlier bounds stay and
  // the user can choose again.
  if (!SizeRangeAccepted(lower, upper)) {
    context_.boxes.ShowPlainBox(GBK("提示"), SizeRangeRefusalText());
    return;
  }
  // The setting changes only once the search is accepted.
  context_.app.settings.options.forbidPopupWnd = noWindow_ ? 1 : 0;
  lower_ = lower;
  upper_ = upper;
  EndModal(wxID_OK);
}

bool RunAdvancedSearchDialog(ViewContext& context, wxWindow* parent, int32_t& minSize, int32_t& maxSize) {
  CAdvSearchDlg dialog(parent, context);
  // Any other ending leaves minSize and maxSize as the caller had them.
  if (dialog.ShowModal() != wxID_OK) return false;
  minSize = static_cast<int32_t>(dialog.LowerBound());
  // A bound of 2,147,483,648 becomes -2,147,483,648 here and gives the same number again when cast
  // back to uint32_t. Comparing the signed values would order such a bound wrongly.
  maxSize = static_cast<int32_t>(dialog.UpperBound());
  return true;
}
