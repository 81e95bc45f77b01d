/*
 * Lays out the log-in form, keeps one of its two identity fields enabled, and turns the input into
 * a LoginForm for SubmitLogin. The constructor loads the pictures before BuildControls, which
 * places the buttons by their sizes, and binds the events once all controls exist. OnLogin ends
 * the dialog when the request was sent; otherwise it shows the message and puts the focus in the
 * field the result names. OnRegister hides the dialog while the caller's registration function
 * runs, then ends it or shows it again.
 */
#include "ui/people/login_dlg.h"

#include <wx/stattext.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/people/bridge_account_calls.h"
#include "ui/people/people_controls.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

// The template's places, in dialog units.
constexpr int kChoiceLeft = 19;
constexpr int kFieldLeft = 74;
// The fields end at 74 + 114 = 188 of the dialog's 211 units, which leaves 23 units at the right.
constexpr int kFieldWidth = 114;
constexpr int kEmailTop = 50;
constexpr int kNumberTop = 70;
constexpr int kPasswordTop = 90;
constexpr int kAutoLoginTop = 110;
constexpr int kButtonTop = 129;
constexpr int kFieldHeight = 22;  // pixels, as the other dialogs' fields

}  // namespace

CLoginDlg::CLoginDlg(wxWindow* parent, ViewContext& context, std::function<bool()> runRegistration)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(211), DialogUnitsY(163))),
      context_(context),
      runRegistration_(std::move(runRegistration)) {
  SetCaption(GBK(" 请选择登录方式 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(loginOut_, "buttons\\loginBtnOut.bmp");
  skin.Load(loginIn_, "buttons\\loginBtnIn.bmp");
  skin.Load(regOut_, "buttons\\regBtnOut.bmp");
  skin.Load(regIn_, "buttons\\regBtnIn.bmp");
  BuildControls();
  // Must follow BuildControls: it uses both fields and both choices, whose pointers are null until
  // then.
  ChooseMode(LoginMode::ByEmail);
  autoLogin_->SetCheck(context_.app.settings.options.autoLogin ? 1 : 0);
  CentreOnProgramWindow(*this);

  emailChoice_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseMode(LoginMode::ByEmail); });
  numberChoice_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseMode(LoginMode::ByNumber); });
  login_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLogin(); });
  register_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRegister(); });
}

void CLoginDlg::BuildControls() {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  const wxSize client = GetClientSize();
  const int fieldLeft = DialogUnitsX(kFieldLeft);
  const int fieldWidth = DialogUnitsX(kFieldWidth);

  wxStaticText* hint = AddDialogLabel(this, GBK("请点击左侧圆圈,选择登录方式, 实心为选中"), wxPoint(0, 0), text);
  // The label is made at the origin because its width is known only once it has its text; then it
  // is centred.
  hint->Move((client.x - hint->GetSize().x) / 2, DialogUnitsY(30));

  const auto field = [&](int top, long style) {
    return new CSkinEdit(this, wxID_ANY, skin, wxString(), wxPoint(fieldLeft, DialogUnitsY(top)),
                         wxSize(fieldWidth, kFieldHeight), style);
  };
  const auto choice = [&](const char* utf8, int top) {
    CSkinCheckBox* box = AddChoice(this, skin, InternGbkLiteral(utf8), wxPoint(DialogUnitsX(kChoiceLeft) - 3, 0));
    // Centres the choice on its field's row: a box 16 pixels high goes (22 - 16) / 2 = 3 pixels
    // below the row's top.
    box->Move(box->GetPosition().x, DialogUnitsY(top) + (kFieldHeight - box->GetSize().y) / 2);
    return box;
  };
  emailChoice_ = choice("输入Email", kEmailTop);
  email_ = field(kEmailTop, 0);
  numberChoice_ = choice("输入Vorn号", kNumberTop);
  number_ = field(kNumberTop, 0);
  // The password's label ends where the fields begin.
  wxStaticText* passwordLabel = AddRowLabel(this, GBK("输入密码："), 0, DialogUnitsY(kPasswordTop), kFieldHeight, text);
  // Moved by its own measured width, so that its right edge lies 6 pixels before the fields
  // whatever the font.
  passwordLabel->Move(fieldLeft - 6 - passwordLabel->GetSize().x, passwordLabel->GetPosition().y);
  password_ = field(kPasswordTop, wxTE_PASSWORD);
  email_->GetTextCtrl()->SetMaxLength(64);
  number_->GetTextCtrl()->SetMaxLength(10);
  password_->GetTextCtrl()->SetMaxLength(32);

  // Right-aligned with the fields, below the password.
  autoLogin_ = AddCheckBox(this, skin, GBK("下次自动登录"), wxPoint(0, DialogUnitsY(kAutoLoginTop) + 2));
  autoLogin_->Move(fieldLeft + fieldWidth - autoLogin_->GetSize().x, autoLogin_->GetPosition().y);

  const int buttonTop = DialogUnitsY(kButtonTop);
  const int right = fieldLeft + fieldWidth;
  // The row is fixed at both ends: Register starts at the choices' left edge, Cancel ends at the
  // fields' right edge. Log-in is placed 10 pixels to the left of Cancel, so cancel_ has to be
  // made before it.
  register_ = AddPictureButton(this, wxID_ANY, regIn_, regOut_, wxPoint(DialogUnitsX(kChoiceLeft), buttonTop));
  cancel_ =
      AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, wxPoint(right - cancelOut_.GetSize().x, buttonTop));
  login_ = AddDefaultPictureButton(this, wxID_ANY, loginIn_, loginOut_,
                                   wxPoint(cancel_->GetPosition().x - 10 - loginOut_.GetSize().x, buttonTop));

  numberChoice_->SetTooltipText(GBK(" 用Vorn号登录 "));
  emailChoice_->SetTooltipText(GBK(" 用email登录 "));
  autoLogin_->SetTooltipText(GBK(" 设定自动登录，下次就不用输入用户名和密码了 "));
  register_->SetTooltipText(GBK(" vorn系统现在已经有800万注册 用户了，您也赶紧注册一个吧！ "));
}

// Enables the field of the chosen mode and disables the other. It runs on each click of a choice,
// so a click on the e-mail choice empties that field even when the mode does not change; a typed
// number survives the switch. The focus is set last, because a disabled field cannot take it.
void CLoginDlg::ChooseMode(LoginMode mode) {
  mode_ = mode;
  const bool byEmail = mode == LoginMode::ByEmail;
  number_->Enable(!byEmail);
  email_->Enable(byEmail);
  if (byEmail) email_->SetValue(wxString());
  emailChoice_->SetCheckedLook(context_.skin, byEmail);
  numberChoice_->SetCheckedLook(context_.skin, !byEmail);
  (byEmail ? email_ : number_)->GetTextCtrl()->SetFocus();
}

// Copies both identity fields whatever the mode, the disabled one included; form.mode carries the
// choice along with them.
LoginForm CLoginDlg::ReadForm() const {
  LoginForm form;
  form.mode = mode_;
  FieldText(number_, form.number);
  FieldText(email_, form.email);
  FieldText(password_, form.password);
  form.autoLogin = autoLogin_->GetCheck() != 0;
  return form;
}

void CLoginDlg::OnLogin() {
  BridgeAccountCalls calls(context_);
  const LoginResult result = SubmitLogin(ReadForm(), context_.app, calls, RandomFace());
  if (result.outcome == LoginOutcome::Sent) {
    EndModal(wxID_OK);
    return;
  }
  // The box comes before the focus change, so that the user returns from it to the field that
  // needs correcting.
  context_.boxes.ShowPlainBox(result.caption, result.message);
  switch (result.field) {
    case LoginField::Number:
      FocusField(number_);
      break;
    case LoginField::Email:
      FocusField(email_);
      break;
    case LoginField::Password:
      FocusField(password_);
      break;
    // No field is named, so the focus is left alone.
    case LoginField::None:
      break;
  }
}

void CLoginDlg::OnRegister() {
  // Calling an empty std::function would throw, so without a registration function the button does
  // nothing.
  if (!runRegistration_) return;
  // Hidden without ending this dialog's own modal run, as the About box does for the console.
  wxTopLevelWindow::Show(false);
  // True means a registration was sent. The dialog then ends while still hidden, with the same
  // wxID_OK as after a log-in, so the return code alone does not tell the two apart.
  if (runRegistration_()) {
    EndModal(wxID_OK);
    return;
  }
  wxTopLevelWindow::Show(true);
  Raise();
}
