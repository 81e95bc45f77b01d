/*
 * Turns a typed description into one seed request. The constructor keeps its own copies of the
 * file's details and lays out the description box above the OK and Cancel pictures; OnOk reads the
 * box, checks it and calls the bridge. Each failed check shows a message and returns with the
 * dialog still open, so the text can be corrected. Past the checks a modal dialog closes whether
 * or not the request could be sent.
 */
#include "ui/files/make_seed_dlg.h"

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "ui/core/dialog_units.h"
#include "ui/files/core/make_seed_rules.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

CMakeSeedDlg::CMakeSeedDlg(wxWindow* parent, ViewContext& context, std::string fileName, std::string sizeText,
                           std::string md5, std::list<std::string> mirrors, bool directory)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(240), DialogUnitsY(174))),
      context_(context),
      fileName_(std::move(fileName)),
      sizeText_(std::move(sizeText)),
      md5_(std::move(md5)),
      mirrors_(std::move(mirrors)),
      directory_(directory) {
  const SkinContext& skin = context.skin;
  SetCaption(GBK(" 制作Vorn种子 "));
  SetCaptionStyle(false, false);
  // Loaded before the layout, because the button and edit positions below are computed from the
  // bitmaps' sizes.
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");

  const wxSize client = GetClientSize();
  const int top = std::max(TopBandHeight() + 10, DialogUnitsY(25));
  AddDialogLabel(this, GBK("请输入对该文件的描述，内容不少于20字："), wxPoint(DialogUnitsX(19), top),
                 skin.Colors()[kTextColor]);
  const int editTop = top + 22;
  // Worked out before the edit box, which fills the height from 22 pixels below the label's top to
  // 12 pixels above Cancel.
  const int cancelTop = client.y - cancelOut_.GetSize().y - 35;
  description_ = new CSkinEdit(this, 1106, skin, wxString(), wxPoint(DialogUnitsX(7), editTop),
                               wxSize(client.x - 2 * DialogUnitsX(7), cancelTop - 12 - editTop),
                               wxTE_MULTILINE | wxTE_PROCESS_ENTER);
  // Cancel 25 pixels from the right and 35 from the bottom; OK 10 pixels left of it.
  const int cancelLeft = client.x - cancelOut_.GetSize().x - 25;
  AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, wxPoint(cancelLeft, cancelTop));
  CColorButton* ok = AddPictureButton(
      this, wxID_OK, okIn_, okOut_, wxPoint(cancelLeft - 10 - okOut_.GetSize().x, client.y - okOut_.GetSize().y - 35));
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  CentreOnProgramWindow(*this);
}

void CMakeSeedDlg::OnOk() {
  std::string description;
  // Conversion comes before the length check, which counts the converted text.
  if (!FieldText(description_, description)) {
    context_.boxes.ShowPlainBox(GBK("提示"), GBK("描述中有无法保存的字符"));
    return;
  }
  const SeedCheck check = CheckSeed(mirrors_.size(), description);
  if (check != SeedCheck::kOk) {
    context_.boxes.ShowPlainBox(GBK("提示"), SeedCheckText(check));
    return;
  }
  // The answer comes by the user's own id.
  const uint32_t sid = context_.app.selfStatus.uid.value();
  const bool sent =
      context_.bridge.BridgeNewSeed(sid, fileName_, StringToUInt(sizeText_), md5_, mirrors_, description, directory_);
  context_.boxes.ShowPlainBox(GBK("操作结果"), SeedSentText(sent));
  // EndModal is valid only while the dialog runs modally.
  if (IsModal()) EndModal(wxID_OK);
}
