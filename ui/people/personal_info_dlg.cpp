/*
 * Lays out the profile form at fixed pixel rows, fills it from the saved profile and, on OK,
 * gathers it into one record for SubmitPersonalInfo. The controls have to be built first, because
 * filling them, enabling the secret fields and binding the handlers all go through their pointers.
 * The two check boxes drive changePassword_ and changeQuestion_, which decide both which secret
 * fields are enabled and which changes ReadForm asks for. A refused submit shows its message and
 * moves the focus to the field the check names, if any; an accepted one ends the dialog with
 * wxID_OK.
 */
#include "ui/people/personal_info_dlg.h"

#include <algorithm>

#include <wx/stattext.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/people/bridge_account_calls.h"
#include "ui/people/people_controls.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"
#include "ui/views/dialog_opener.h"

namespace {

constexpr int kRowHeight = 22;
constexpr int kLabelLeft = 20;
constexpr int kFieldLeft = 76;  // the left column's fields
constexpr int kFieldWidth = 110;
constexpr int kRightLabel = 198;  // the right column's labels
constexpr int kRightField = 247;
constexpr int kRightWidth = 58;
constexpr int kWideLeft = 100;  // the description, question and answer
constexpr int kWideWidth = 205;
constexpr int kSecretTitleTop = 256;

wxString Wx(const std::string& gbk) { return ToWx(gbk); }

}  // namespace

CPersonalInfoDlg::CPersonalInfoDlg(wxWindow* parent, ViewContext& context)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(190), DialogUnitsY(292))),
      context_(context),
      parts_(this, context.skin, kRowHeight) {
  SetCaption(GBK(" 修改我的个人信息 "));
  SetCaptionStyle(false, false);
  // OK hands this to SubmitPersonalInfo beside the typed nickname, so that a changed one can be
  // told from an untouched one.
  if (!context_.app.selfStatus.nickname.empty()) shownNickname_ = context_.app.selfStatus.nickname;
  BuildControls();
  ShowProfile(ReadProfile(ProfilePath(context_.app.programDir, context_.app.selfStatus.uid)));
  EnableSecretFields();
  CentreOnProgramWindow(*this);

  passwordBox_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TogglePassword(); });
  questionBox_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleQuestion(); });
  faceButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFace(); });
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
}

void CPersonalInfoDlg::BuildControls() {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  const wxSize client = GetClientSize();

  parts_.Label("昵称：", kLabelLeft, 42);
  nickname_ = parts_.Field(kFieldLeft, 42, kFieldWidth);
  nickname_->SetValue(Wx(shownNickname_));
  parts_.Label("性别：", kRightLabel, 42);
  sex_ = parts_.List(kRightField, 42, kRightWidth, wxCB_READONLY);
  for (const std::string& sex : SexNames()) sex_->Append(Wx(sex));

  parts_.Label("email：", kLabelLeft, 72);
  email_ = parts_.Field(kFieldLeft, 72, kFieldWidth);
  email_->GetTextCtrl()->SetMaxLength(64);
  parts_.Label("年龄：", kRightLabel, 72);
  age_ = parts_.Field(kRightField, 72, kRightWidth);
  AcceptDigitsOnly(age_, 3);

  parts_.Label("省份：", kLabelLeft, 104);
  province_ = parts_.List(kFieldLeft, 104, kFieldWidth, wxCB_READONLY);
  for (const std::string& name : ProvinceNames()) province_->Append(Wx(name));
  parts_.Label("城市：", kLabelLeft, 136);
  city_ = parts_.Field(kFieldLeft, 136, kFieldWidth);
  city_->GetTextCtrl()->SetMaxLength(32);

  // The picture above its button, at the right edge.
  const int faceLeft = client.x - parts_.faceOut.GetSize().x - 30;
  faceButton_ = AddPictureButton(this, wxID_ANY, parts_.faceIn, parts_.faceOut, wxPoint(faceLeft, 140));
  // Centres a picture 40 pixels wide over the button: over one 80 wide, say, it starts (80 - 40) /
  // 2 = 20 pixels in. Face 0 only holds the place until ShowProfile sets the profile's own, and
  // SetFace takes the position from this control.
  picture_ = ShowFace(this, nullptr, context_.app.installDir, 0,
                      wxPoint(faceLeft + (parts_.faceOut.GetSize().x - 40) / 2, 96));

  parts_.Label("站点简介：", kLabelLeft, 166);
  description_ = parts_.Field(kWideLeft, 166, kWideWidth, wxTE_MULTILINE, 80);

  secretTitle_ = AddDialogLabel(this, GBK("密码和密码问题："), wxPoint(kLabelLeft - 8, kSecretTitleTop), text);
  // The rows below all hang on this one: with the title at 256 the boxes come at 278, the old and
  // new password at 306, the confirmation at 334, the question at 368 and the answer at 398.
  const int boxTop = kSecretTitleTop + 22;
  passwordBox_ = AddCheckBox(this, skin, GBK("修改密码"), wxPoint(kLabelLeft - 3, boxTop));
  questionBox_ = AddCheckBox(this, skin, GBK("修改密码问题"), wxPoint(kRightLabel - 3, boxTop));

  const int passwordTop = boxTop + 28;
  parts_.Label("原密码：", kLabelLeft, passwordTop);
  // Narrower than the fields above, so that it ends at 76 + 80 = 156, just short of the label that
  // starts at 198 - 38 = 160.
  oldPassword_ = parts_.Field(kFieldLeft, passwordTop, kFieldWidth - 30, wxTE_PASSWORD);
  parts_.Label("新密码：", kRightLabel - 38, passwordTop);
  // Moved 20 pixels left and made 20 wider, which keeps the right edge at 227 + 78 = 305, in line
  // with the right column (247 + 58) and the wide fields (100 + 205).
  newPassword_ = parts_.Field(kRightField - 20, passwordTop, kRightWidth + 20, wxTE_PASSWORD);
  parts_.Label("确认密码：", kRightLabel - 38, passwordTop + 28);
  confirmation_ = parts_.Field(kRightField - 20, passwordTop + 28, kRightWidth + 20, wxTE_PASSWORD);
  for (CSkinEdit* secret : {oldPassword_, newPassword_, confirmation_}) secret->GetTextCtrl()->SetMaxLength(32);

  const int questionTop = passwordTop + 62;
  parts_.Label("密码问题：", kLabelLeft, questionTop);
  // Not read-only like the other two lists: the user may type a question, and ReadForm takes the
  // text rather than the selection.
  question_ = parts_.List(kWideLeft, questionTop, kWideWidth, 0);
  for (const std::string& question : FixedQuestions()) question_->Append(Wx(question));
  question_->SetSelection(0);
  parts_.Label("密码答案：", kLabelLeft, questionTop + 30);
  answer_ = parts_.Field(kWideLeft, questionTop + 30, kWideWidth);
  answer_->GetTextCtrl()->SetMaxLength(64);

  const int buttonTop = client.y - parts_.okOut.GetSize().y - 20;
  // Made before OK, which is placed 10 pixels to the left of it. Its wxID_CANCEL is handled by the
  // wxWidgets dialog, so the constructor binds nothing to it.
  cancel_ = AddPictureButton(this, wxID_CANCEL, parts_.cancelIn, parts_.cancelOut,
                             wxPoint(client.x - parts_.cancelOut.GetSize().x - 30, buttonTop));
  ok_ = AddDefaultPictureButton(this, wxID_ANY, parts_.okIn, parts_.okOut,
                                wxPoint(cancel_->GetPosition().x - 10 - parts_.okOut.GetSize().x, buttonTop));
}

// Sex and province are stored as positions in the lists BuildControls filled, so the order of
// those lists must not change. The nickname is not set here: it comes from the application state.
void CPersonalInfoDlg::ShowProfile(const UserProfile& profile) {
  sex_->SetSelection(profile.sex);
  province_->SetSelection(profile.province);
  city_->SetValue(Wx(profile.city));
  description_->SetValue(Wx(profile.description));
  email_->SetValue(Wx(profile.email));
  age_->SetValue(Wx(profile.age));
  SetFace(profile.icon);
}

// The number is kept even when its picture cannot be loaded, so OK still submits it. Needs
// picture_ to exist already, for its position.
void CPersonalInfoDlg::SetFace(int face) {
  face_ = face;
  picture_ = ShowFace(this, picture_, context_.app.installDir, face, picture_->GetPosition());
}

// Either change needs the old password. With only the question box ticked, the old password,
// question and answer are open while the new password and confirmation stay disabled.
void CPersonalInfoDlg::EnableSecretFields() {
  oldPassword_->Enable(changePassword_ || changeQuestion_);
  newPassword_->Enable(changePassword_);
  confirmation_->Enable(changePassword_);
  question_->Enable(changeQuestion_);
  answer_->Enable(changeQuestion_);
}

// The flag is the truth and the box merely shows it. The fields are enabled before the focus
// moves, as a disabled field cannot take it; on unticking, the dialog takes the focus because the
// field that had it may just have been disabled.
void CPersonalInfoDlg::TogglePassword() {
  changePassword_ = !changePassword_;
  passwordBox_->SetCheck(changePassword_ ? 1 : 0);
  EnableSecretFields();
  if (changePassword_) {
    oldPassword_->GetTextCtrl()->SetFocus();
  } else {
    SetFocus();
  }
}

void CPersonalInfoDlg::ToggleQuestion() {
  changeQuestion_ = !changeQuestion_;
  questionBox_->SetCheck(changeQuestion_ ? 1 : 0);
  EnableSecretFields();
  // This starts at the old password too, since a question change also asks for it.
  if (changeQuestion_) {
    oldPassword_->GetTextCtrl()->SetFocus();
  } else {
    SetFocus();
  }
}

void CPersonalInfoDlg::OnFace() {
  const int chosen = context_.dialogs.OpenAvatarChoice(this);
  // Closed without a choice: the picture stays as it was.
  if (chosen >= 0) SetFace(chosen);
}

// The secret fields are read whether or not their box is ticked; the two flags tell which of them
// count.
PersonalInfoForm CPersonalInfoDlg::ReadForm() const {
  PersonalInfoForm form;
  FieldText(nickname_, form.nickname);
  FieldText(email_, form.profile.email);
  FieldText(age_, form.profile.age);
  // A list with nothing selected gives -1, which becomes 0, the first entry.
  form.profile.sex = std::max(0, sex_->GetSelection());
  form.profile.province = std::max(0, province_->GetSelection());
  FieldText(city_, form.profile.city);
  FieldText(description_, form.profile.description);
  form.profile.icon = face_;
  form.changePassword = changePassword_;
  FieldText(oldPassword_, form.oldPassword);
  FieldText(newPassword_, form.newPassword);
  FieldText(confirmation_, form.confirmation);
  form.changeQuestion = changeQuestion_;
  FromWx(question_->GetValue(), form.typedQuestion);
  // Looked up from the text, so a picked question and a typed one take the same path.
  form.questionIndex = QuestionIndexOf(form.typedQuestion);
  FieldText(answer_, form.answer);
  return form;
}

void CPersonalInfoDlg::OnOk() {
  BridgeAccountCalls calls(context_);
  const PersonalInfoResult result =
      SubmitPersonalInfo(ReadForm(), shownNickname_, context_.app.programDir, context_.app.selfStatus.uid, calls);
  if (result.check.accepted) {
    EndModal(wxID_OK);
    return;
  }
  context_.boxes.ShowPlainBox(GBK("输入信息有误"), result.check.message);
  // Emptied before the focus moves, so FocusField selects what is left in the field.
  if (result.check.clearNewPasswords) {
    newPassword_->SetValue(wxString());
    confirmation_->SetValue(wxString());
  }
  switch (result.check.field) {
    case PersonalInfoField::Nickname:
      FocusField(nickname_);
      break;
    case PersonalInfoField::OldPassword:
      FocusField(oldPassword_);
      break;
    case PersonalInfoField::NewPassword:
      FocusField(newPassword_);
      break;
    case PersonalInfoField::Question:
      // A combo box, which FocusField does not take.
      question_->SetFocus();
      break;
    case PersonalInfoField::Answer:
      FocusField(answer_);
      break;
    case PersonalInfoField::Email:
      FocusField(email_);
      break;
    case PersonalInfoField::City:
      FocusField(city_);
      break;
    case PersonalInfoField::Description:
      FocusField(description_);
      break;
    case PersonalInfoField::None:
      break;
  }
}

void CPersonalInfoDlg::DrawInside(wxDC& dc, const wxRect& client) {
  // The base draws first, so that the line lands on top of its work.
  CSkinDialog::DrawInside(dc, client);
  // Null until BuildControls has made the title; a paint before that draws no line.
  if (!secretTitle_) return;
  const wxRect r = secretTitle_->GetRect();
  // Runs from 6 pixels right of the title to 20 short of the right edge, at the title's
  // mid-height: for a title at 256 that is 16 high, at 264.
  DrawEtchedLine(dc, context_.skin.Colors(), r.GetRight() + 6, client.GetRight() - 20, r.y + r.height / 2);
}
