#pragma once
// CLoginDlg: the modal dialog " 请选择登录方式 " in which the user logs in by Vorn number or by
// e-mail address with a password, and chooses whether the next start logs in by itself. It opens
// in e-mail mode; the two round choices switch the mode (the e-mail field is emptied when that
// mode is chosen). 登录 checks the input and hands the log-in to the service (login_form.h); the
// dialog then ends with OK, and the answer comes later to the main window. A refused check, or a
// bridge that could not take the request, keeps it open with what was typed. 注册 opens the
// registration dialog in its place; a registration sent ends this dialog too. The typed password
// goes to the bridge and nowhere else.

#include <functional>

#include "ui/people/core/login_form.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_check_box.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/view_context.h"

class CLoginDlg : public CSkinDialog {
 public:
  // runRegistration: runs the registration dialog modally; true when a registration was sent.
  CLoginDlg(wxWindow* parent, ViewContext& context, std::function<bool()> runRegistration);

  LoginMode Mode() const { return mode_; }
  CSkinCheckBox* EmailChoice() const { return emailChoice_; }
  CSkinCheckBox* NumberChoice() const { return numberChoice_; }
  CSkinEdit* EmailField() const { return email_; }
  CSkinEdit* NumberField() const { return number_; }
  CSkinEdit* PasswordField() const { return password_; }
  CCheckSkinButton* AutoLoginBox() const { return autoLogin_; }
  CColorButton* LoginButton() const { return login_; }
  CColorButton* RegisterButton() const { return register_; }
  CColorButton* CancelButton() const { return cancel_; }

 private:
  void BuildControls();
  void ChooseMode(LoginMode mode);
  LoginForm ReadForm() const;
  void OnLogin();
  void OnRegister();

  ViewContext& context_;
  std::function<bool()> runRegistration_;
  LoginMode mode_ = LoginMode::ByEmail;
  CSkinBitmap cancelOut_, cancelIn_, loginOut_, loginIn_, regOut_, regIn_;
  CSkinCheckBox* emailChoice_ = nullptr;
  CSkinCheckBox* numberChoice_ = nullptr;
  CSkinEdit* email_ = nullptr;
  CSkinEdit* number_ = nullptr;
  CSkinEdit* password_ = nullptr;
  CCheckSkinButton* autoLogin_ = nullptr;
  CColorButton* login_ = nullptr;
  CColorButton* register_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
