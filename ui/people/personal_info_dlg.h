#pragma once
// CPersonalInfoDlg: the modal dialog " 修改我的个人信息 " in which the logged-in user edits the
// own profile (nickname, sex, e-mail, age, province, city, self-description, picture) and, behind
// two check boxes, the password and the password question. It opens with the profile file of
// the own user id and the own nickname. OK checks everything first and only then sends the
// changed nickname, the password change and the question change and writes the profile file and
// the self-description of config.xml (personal_info_form.h); the service's answers come later to
// the main window. A refused check keeps it open with its input.

#include <wx/statbmp.h>

#include "ui/people/core/personal_info_form.h"
#include "ui/skin/check_skin_button.h"
#include "ui/people/people_controls.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/views/view_context.h"

class wxStaticText;

class CPersonalInfoDlg : public CSkinDialog {
 public:
  CPersonalInfoDlg(wxWindow* parent, ViewContext& context);

  int Face() const { return face_; }
  CSkinEdit* NicknameField() const { return nickname_; }
  CSkinEdit* EmailField() const { return email_; }
  CSkinEdit* AgeField() const { return age_; }
  CSkinEdit* CityField() const { return city_; }
  CSkinEdit* DescriptionField() const { return description_; }
  CSkinEdit* OldPasswordField() const { return oldPassword_; }
  CSkinEdit* NewPasswordField() const { return newPassword_; }
  CSkinEdit* ConfirmationField() const { return confirmation_; }
  CSkinEdit* AnswerField() const { return answer_; }
  CVornComboBox* SexList() const { return sex_; }
  CVornComboBox* ProvinceList() const { return province_; }
  CVornComboBox* QuestionList() const { return question_; }
  CCheckSkinButton* PasswordBox() const { return passwordBox_; }
  CCheckSkinButton* QuestionBox() const { return questionBox_; }
  CColorButton* FaceButton() const { return faceButton_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 protected:
  void DrawInside(wxDC& dc, const wxRect& client) override;

 private:
  void BuildControls();
  void ShowProfile(const UserProfile& profile);
  void SetFace(int face);
  void TogglePassword();
  void ToggleQuestion();
  void EnableSecretFields();
  PersonalInfoForm ReadForm() const;
  void OnFace();
  void OnOk();

  ViewContext& context_;
  std::string shownNickname_;
  int face_ = 0;
  bool changePassword_ = false;
  bool changeQuestion_ = false;
  ProfileFormParts parts_;
  CSkinEdit* nickname_ = nullptr;
  CSkinEdit* email_ = nullptr;
  CSkinEdit* age_ = nullptr;
  CSkinEdit* city_ = nullptr;
  CSkinEdit* description_ = nullptr;
  CSkinEdit* oldPassword_ = nullptr;
  CSkinEdit* newPassword_ = nullptr;
  CSkinEdit* confirmation_ = nullptr;
  CSkinEdit* answer_ = nullptr;
  CVornComboBox* sex_ = nullptr;
  CVornComboBox* province_ = nullptr;
  CVornComboBox* question_ = nullptr;
  CCheckSkinButton* passwordBox_ = nullptr;
  CCheckSkinButton* questionBox_ = nullptr;
  CColorButton* faceButton_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
  wxStaticBitmap* picture_ = nullptr;
  wxStaticText* secretTitle_ = nullptr;
};
