#include "ui/views/system_settings_dlg.h"

#include <wx/filedlg.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

constexpr int kLeft = 24;
constexpr int kRight = 20;
constexpr int kRowHeight = 22;
constexpr int kRowStep = 28;
constexpr int kButtonBottom = 18;

}  // namespace

CSystemSettingsDlg::CSystemSettingsDlg(wxWindow* parent, ViewContext& context)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(201), DialogUnitsY(191))),
      context_(context),
      form_(SystemSettingsFormFrom(context.app.settings.options)) {
  SetCaption(GBK(" 系统启动和运行设置 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");
  skin.Load(arrowIn_, "buttons\\arrowBtnIn.bmp");
  skin.Load(arrowOut_, "buttons\\arrowBtnOut.bmp");
  BuildControls();
  ShowForm();
  CentreOnProgramWindow(*this);

  noSound_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNoSound(); });
  noPopup_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { form_.forbidPopupWnd = e.GetInt() != 0; });
  flash_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { form_.autoStartFlash = e.GetInt() != 0; });
  autoLogin_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { form_.autoLogin = e.GetInt() != 0; });
  for (int row = 0; row < 4; ++row) pickers_[row]->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnPick(row); });
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
}

void CSystemSettingsDlg::BuildControls() {
  const COLORREF text = context_.skin.Colors()[kTextColor];
  const int right = GetClientSize().x - kRight;
  const auto box = [this](const char* utf8, int top) {
    return AddCheckBox(this, context_.skin, InternGbkLiteral(utf8), wxPoint(kLeft - 3, top));
  };
  int top = 46;
  noSound_ = box("禁止任何音效", top);
  top += 30;
  const char* const labels[] = {"提示", "消息", "成功", "进行"};
  for (int row = 0; row < 4; ++row) {
    AddRowLabel(this, InternGbkLiteral(labels[row]), kLeft + 4, top, kRowHeight, text);
    // The picker keeps its right edge at the margin; the field fills the room left of it.
    pickers_[row] = AddPictureButton(this, wxID_ANY, arrowIn_, arrowOut_, wxPoint(right - arrowOut_.GetSize().x, top));
    sounds_[row] = new CSkinEdit(this, wxID_ANY, context_.skin, wxString(), wxPoint(kLeft + 40, top),
                                 wxSize(right - arrowOut_.GetSize().x - 4 - (kLeft + 40), kRowHeight));
    top += kRowStep;
  }
  top += 6;
  noPopup_ = box("搜索不弹窗口", top);
  flash_ = box("启动时显示广告动画", top + 22);
  autoLogin_ = box("下次自动登录", top + 44);

  const int buttonTop = GetClientSize().y - kButtonBottom - okOut_.GetSize().y;
  cancel_ =
      AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, wxPoint(right - cancelOut_.GetSize().x, buttonTop));
  ok_ = AddPictureButton(this, wxID_OK, okIn_, okOut_,
                         wxPoint(right - cancelOut_.GetSize().x - 10 - okOut_.GetSize().x, buttonTop));
}

void CSystemSettingsDlg::ShowForm() {
  noSound_->SetCheck(form_.forbidSound);
  noPopup_->SetCheck(form_.forbidPopupWnd);
  flash_->SetCheck(form_.autoStartFlash);
  autoLogin_->SetCheck(form_.autoLogin);
  const std::string* files[] = {&form_.alertSnd, &form_.msgSnd, &form_.successSnd, &form_.processSnd};
  for (int row = 0; row < 4; ++row) sounds_[row]->SetValue(ToWx(*files[row]));
}

void CSystemSettingsDlg::OnNoSound() {
  const bool silent = ToggleNoSound(form_, context_.app.settings.options);
  noSound_->SetCheck(silent);
  for (CSkinEdit* field : sounds_) field->Enable(!silent);
  if (!silent) sounds_[0]->GetTextCtrl()->SetFocus();
}

void CSystemSettingsDlg::OnPick(int row) {
  if (!MayChooseSoundFile(form_)) return;
  wxFileDialog picker(this, row == 0 ? ToWx(GBK("选择声音文件")) : wxString(wxFileSelectorPromptStr), wxString(),
                      wxString(), "wav files(*.wav)|*.wav", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (picker.ShowModal() != wxID_OK) return;
  std::string path;
  if (!FromWx(picker.GetPath(), path)) {
    context_.boxes.ShowPlainBox(GBK("提示"), GBK("这个文件的名字含有不能保存的字符"));
    return;
  }
  std::string* files[] = {&form_.alertSnd, &form_.msgSnd, &form_.successSnd, &form_.processSnd};
  *files[row] = path;
  sounds_[row]->SetValue(ToWx(path));
  sounds_[row]->GetTextCtrl()->SetFocus();
}

void CSystemSettingsDlg::OnOk() {
  std::string* files[] = {&form_.alertSnd, &form_.msgSnd, &form_.successSnd, &form_.processSnd};
  for (int row = 0; row < 4; ++row) {
    if (!FieldText(sounds_[row], *files[row])) {
      context_.boxes.ShowPlainBox(GBK("提示"), GBK("声音文件的名字含有不能保存的字符"));
      sounds_[row]->GetTextCtrl()->SetFocus();
      return;
    }
  }
  KeepSystemSettings(form_, context_.app.settings.options);
  EndModal(wxID_OK);
}
