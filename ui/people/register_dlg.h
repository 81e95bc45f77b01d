#pragma once
// CRegisterDlg: the modal dialog " 注册Vorn新ID " in which a new user creates an account: the
// service agreement (from "doc\agree.txt", or a line that names the agreement page) with its
// choice, nickname, e-mail, password twice, password question (a fixed one or the user's own)
// and answer, sex, age, province, city, picture and self-description. It opens with what a
// failed registration left in "UserInfo\tmp_reg.vrx" (then deletes that file). OK checks the
// input in its order and hands the registration to the service (registration_form.h); the
// answer comes later to the main window, which logs the new user in. A refused check, or a
// bridge that could not take the request, keeps it open with its input.

#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "ui/core/account_calls.h"
#include "ui/people/core/registration_form.h"
#include "ui/people/people_controls.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/views/view_context.h"

class wxStaticText;

class CRegisterDlg : public CSkinDialog {
 public:
  // keeper: where the password waits for the log-in after a successful answer.
  CRegisterDlg(wxWindow* parent, ViewContext& context, PasswordKeeper& keeper);

  int Face() const { return face_; }
  CSkinEdit* AgreementText() const { return agreementText_; }
  CVornComboBox* AgreementList() const { return agreement_; }
  CSkinEdit* NicknameField() const { return nickname_; }
  CSkinEdit* EmailField() const { return email_; }
  CSkinEdit* PasswordField() const { return password_; }
  CSkinEdit* ConfirmationField() const { return confirmation_; }
  CVornComboBox* QuestionList() const { return question_; }
  CSkinEdit* AnswerField() const { return answer_; }
  CVornComboBox* SexList() const { return sex_; }
  CSkinEdit* AgeField() const { return age_; }
  CVornComboBox* ProvinceList() const { return province_; }
  CSkinEdit* CityField() const { return city_; }
  CSkinEdit* DescriptionField() const { return description_; }
  CColorButton* FaceButton() const { return faceButton_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 protected:
  void DrawInside(wxDC& dc, const wxRect& client) override;

 private:
  void BuildControls();
  void ShowAgreement();
  void ShowForm(const RegistrationForm& form);
  void SetFace(int face);
  RegistrationForm ReadForm() const;
  void OnFace();
  void OnOk();

  ViewContext& context_;
  PasswordKeeper& keeper_;
  int face_ = 0;
  ProfileFormParts parts_;
  CSkinEdit* agreementText_ = nullptr;
  CVornComboBox* agreement_ = nullptr;
  CSkinEdit* nickname_ = nullptr;
  CSkinEdit* email_ = nullptr;
  CSkinEdit* password_ = nullptr;
  CSkinEdit* confirmation_ = nullptr;
  CVornComboBox* question_ = nullptr;
  CSkinEdit* answer_ = nullptr;
  CVornComboBox* sex_ = nullptr;
  CSkinEdit* age_ = nullptr;
  CVornComboBox* province_ = nullptr;
  CSkinEdit* city_ = nullptr;
  CSkinEdit* description_ = nullptr;
  CColorButton* faceButton_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
  wxStaticBitmap* picture_ = nullptr;
  wxStaticText* accountTitle_ = nullptr;
  wxStaticText* personalTitle_ = nullptr;
};
