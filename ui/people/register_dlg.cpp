/*
 * Collects the data of a new account, submits it, and on a refusal leads the user back to the
 * field concerned. The constructor has to call BuildControls first, because ShowAgreement and
 * ShowForm write into the controls it makes. A RegistrationForm carries the data both ways:
 * ShowForm spreads a draft over the controls and ReadForm gathers their contents for OnOk. The
 * chosen picture's number is held in face_, which SetFace keeps in step with the picture shown.
 */
#include "ui/people/register_dlg.h"

#include <algorithm>

#include <wx/stattext.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/file_helpers.h"
#include "ui/core/program_file_path.h"
#include "ui/people/bridge_account_calls.h"
#include "ui/people/people_controls.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"
#include "ui/views/dialog_opener.h"

namespace {

// The layout, in client pixels.
constexpr int kWidth = 440;
constexpr int kHeight = 520;
constexpr int kMargin = 20;
constexpr int kRowHeight = 22;
// Leaves 6 pixels between two rows of kRowHeight.
constexpr int kRowStep = 28;
constexpr int kFieldLeft = 90;    // the left column's fields
constexpr int kRightLabel = 226;  // the right column
constexpr int kRightField = 300;
constexpr int kColumnWidth = 120;
constexpr int kAgreementTop = 44;
constexpr int kAgreementHeight = 86;
// The section tops are fixed numbers that must leave room for the rows above them. The agreement
// ends at 44 + 86 = 130 and its choice row takes 140 to 162; the account rows start at 198, 226,
// 254 and 282, and the last ends at 304, ahead of the next title at 316. An added row means moving
// these by hand.
constexpr int kAccountTitleTop = 174;
constexpr int kPersonalTitleTop = 316;

wxString Wx(const std::string& gbk) { return ToWx(gbk); }

}  // namespace

CRegisterDlg::CRegisterDlg(wxWindow* parent, ViewContext& context, PasswordKeeper& keeper)
    : CSkinDialog(parent, context.skin, wxSize(kWidth, kHeight)),
      context_(context),
      keeper_(keeper),
      parts_(this, context.skin, kRowHeight) {
  SetCaption(GBK(" 注册Vorn新ID "));
  SetCaptionStyle(false, false);
  BuildControls();
  ShowAgreement();
  // What a failed registration left is put back once, then its file goes.
  const std::string draftPath = RegistrationDraftPath(context_.app.programDir);
  RegistrationForm form;
  if (FileExists(draftPath)) {
    form = FormOfDraft(ParseRegistrationDraft(ReadTextFileLines(draftPath)));
    platform::RemoveFile(draftPath);
  }
  // Runs without a draft as well: a default form then gives the lists and the picture their
  // starting values.
  ShowForm(form);
  CentreOnProgramWindow(*this);

  faceButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFace(); });
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
}

void CRegisterDlg::BuildControls() {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  const wxSize client = GetClientSize();
  // With a client width of 440 this is 420, which makes the right column's fields 420 - 300 = 120
  // wide, the same as the left ones.
  const int right = client.x - kMargin;

  agreementText_ =
      parts_.Field(kMargin, kAgreementTop, right - kMargin, wxTE_MULTILINE | wxTE_READONLY, kAgreementHeight);
  const int choiceTop = kAgreementTop + kAgreementHeight + 10;
  wxStaticText* agreeLabel = parts_.Label("是否同意以上协议：", kMargin, choiceTop);
  // Placed by the label's real right edge, since its width depends on the font.
  agreement_ = parts_.List(agreeLabel->GetRect().GetRight() + 8, choiceTop, 90, wxCB_READONLY);
  // ReadForm passes on the bare index, so the order matters: 0 is 不同意 and 1 is 同意. Neither this
  // method nor ShowForm selects an entry.
  agreement_->Append(Wx(GBK("不同意")));
  agreement_->Append(Wx(GBK("同意")));

  accountTitle_ = AddDialogLabel(this, GBK("帐号信息："), wxPoint(kMargin - 8, kAccountTitleTop), text);
  int top = kAccountTitleTop + 24;
  parts_.Label("昵称：", kMargin, top);
  nickname_ = parts_.Field(kFieldLeft, top, kColumnWidth);
  // The limit counts characters, while the form holds GBK, where a Chinese character takes two
  // bytes: 23 of them make 46 bytes.
  nickname_->GetTextCtrl()->SetMaxLength(23);
  parts_.Label("email：", kRightLabel, top);
  email_ = parts_.Field(kRightField, top, right - kRightField);
  email_->GetTextCtrl()->SetMaxLength(64);
  top += kRowStep;
  parts_.Label("密码：", kMargin, top);
  password_ = parts_.Field(kFieldLeft, top, kColumnWidth, wxTE_PASSWORD);
  parts_.Label("确认密码：", kRightLabel, top);
  confirmation_ = parts_.Field(kRightField, top, right - kRightField, wxTE_PASSWORD);
  for (CSkinEdit* secret : {password_, confirmation_}) secret->GetTextCtrl()->SetMaxLength(32);
  top += kRowStep;
  parts_.Label("密码问题：", kMargin, top);
  // Not read-only, unlike the other lists, so that the user can type a question of their own.
  question_ = parts_.List(kFieldLeft, top, right - kFieldLeft, 0);
  for (const std::string& q : FixedQuestions()) question_->Append(Wx(q));
  top += kRowStep;
  parts_.Label("密码答案：", kMargin, top);
  answer_ = parts_.Field(kFieldLeft, top, right - kFieldLeft);
  answer_->GetTextCtrl()->SetMaxLength(64);

  personalTitle_ = AddDialogLabel(this, GBK("个人资料："), wxPoint(kMargin - 8, kPersonalTitleTop), text);
  top = kPersonalTitleTop + 24;
  parts_.Label("性别：", kMargin, top);
  sex_ = parts_.List(kFieldLeft, top, 80, wxCB_READONLY);
  // The form stores sex and province as positions in these lists, so the entries must be added in
  // the order of SexNames and ProvinceNames.
  for (const std::string& sex : SexNames()) sex_->Append(Wx(sex));
  // The second column lies further left in these two rows, with labels at 186 and fields at 230.
  // The city field so ends at 330 and leaves the right edge to the picture and its button.
  parts_.Label("年龄：", kRightLabel - 40, top);
  age_ = parts_.Field(kRightLabel + 4, top, 44);
  AcceptDigitsOnly(age_, 3);
  top += kRowStep;
  parts_.Label("省份：", kMargin, top);
  province_ = parts_.List(kFieldLeft, top, 80, wxCB_READONLY);
  for (const std::string& name : ProvinceNames()) province_->Append(Wx(name));
  parts_.Label("城市：", kRightLabel - 40, top);
  city_ = parts_.Field(kRightLabel + 4, top, 100);
  city_->GetTextCtrl()->SetMaxLength(32);

  // The picture above its button, right of the two rows.
  const int faceLeft = right - parts_.faceOut.GetSize().x;
  // Centres a width of 40 over the button: for a button 70 wide the picture starts 15 to the right
  // of faceLeft. There is no earlier picture control to pass yet, hence nullptr.
  picture_ = ShowFace(this, nullptr, context_.app.installDir, 0,
                      wxPoint(faceLeft + (parts_.faceOut.GetSize().x - 40) / 2, kPersonalTitleTop + 12));
  faceButton_ =
      AddPictureButton(this, wxID_ANY, parts_.faceIn, parts_.faceOut, wxPoint(faceLeft, kPersonalTitleTop + 56));

  // Below the two rows: 316 + 24 + 56 + 10 = 406, so the field ends at 462.
  top = kPersonalTitleTop + 24 + 2 * kRowStep + 10;
  parts_.Label("站点简介：", kMargin, top);
  description_ = parts_.Field(kFieldLeft, top, right - kFieldLeft, wxTE_MULTILINE, 56);

  const int buttonTop = client.y - parts_.okOut.GetSize().y - 18;
  // Cancel is made first because OK is placed from its left edge, 10 pixels away.
  cancel_ = AddPictureButton(this, wxID_CANCEL, parts_.cancelIn, parts_.cancelOut,
                             wxPoint(right - parts_.cancelOut.GetSize().x, buttonTop));
  // The id is not wxID_OK, on which wxDialog would close by itself; OnOk has to be able to keep
  // the dialog open.
  ok_ = AddDefaultPictureButton(this, wxID_ANY, parts_.okIn, parts_.okOut,
                                wxPoint(cancel_->GetPosition().x - 10 - parts_.okOut.GetSize().x, buttonTop));
}

void CRegisterDlg::ShowAgreement() {
  const std::string path = ResolveShippedFile(context_.app.programDir, context_.app.installDir, "Doc\\agree.txt");
  std::string agreement = FileExists(path) ? ReadTextFileLines(path) : std::string();
  // An empty agreement file is treated like a missing one.
  if (agreement.empty()) {
    agreement = GBK("您的协议文件不存在，或者已经损坏，请您访问") + context_.remote.GetWebRoots().webRoot1 +
                "mianze.htm" + GBK(", 阅读协议之后，选择同意，方可继续注册。");
  }
  agreementText_->SetValue(Wx(agreement));
  agreementText_->GetTextCtrl()->SetInsertionPoint(0);
}

// Leaves the agreement choice, both passwords and the answer alone, so these are not filled in
// from a draft.
void CRegisterDlg::ShowForm(const RegistrationForm& form) {
  nickname_->SetValue(Wx(form.nickname));
  email_->SetValue(Wx(form.email));
  age_->SetValue(Wx(form.age));
  city_->SetValue(Wx(form.city));
  description_->SetValue(Wx(form.description));
  sex_->SetSelection(form.sex);
  province_->SetSelection(form.province);
  // kOwnQuestion stands for a question outside the list, so its text is put in instead of a
  // selection.
  if (form.questionIndex == kOwnQuestion) {
    question_->SetValue(Wx(form.typedQuestion));
  } else {
    question_->SetSelection(form.questionIndex);
  }
  SetFace(form.face);
}

void CRegisterDlg::SetFace(int face) {
  face_ = face;
  // Needs the picture control that BuildControls made, as the new picture takes its position. The
  // returned pointer has to be kept, since the next change starts from it.
  picture_ = ShowFace(this, picture_, context_.app.installDir, face, picture_->GetPosition());
}

RegistrationForm CRegisterDlg::ReadForm() const {
  RegistrationForm form;
  form.agreement = agreement_->GetSelection();
  FieldText(nickname_, form.nickname);
  FieldText(email_, form.email);
  FieldText(password_, form.password);
  FieldText(confirmation_, form.confirmation);
  FromWx(question_->GetValue(), form.typedQuestion);
  // The index comes from the text and not from the list's selection, so picked and typed questions
  // take the same path.
  form.questionIndex = QuestionIndexOf(form.typedQuestion);
  FieldText(answer_, form.answer);
  FieldText(description_, form.description);
  FieldText(age_, form.age);
  // A negative index, meaning no selection, becomes 0, the first entry. The agreement above is
  // passed on unchanged, so there a missing choice stays distinct from 不同意.
  form.sex = std::max(0, sex_->GetSelection());
  form.province = std::max(0, province_->GetSelection());
  FieldText(city_, form.city);
  form.face = face_;
  return form;
}

void CRegisterDlg::OnFace() {
  const int chosen = context_.dialogs.OpenAvatarChoice(this);
  // Closed without a choice: the picture stays as it was.
  if (chosen >= 0) SetFace(chosen);
}

// Only the outcome Sent closes the dialog. Any other shows the result's message, empties both
// password fields if the result asks for it, and leaves the remaining input for another try.
void CRegisterDlg::OnOk() {
  BridgeAccountCalls calls(context_);
  const RegistrationResult result = SubmitRegistration(ReadForm(), context_.app.programDir, calls, keeper_);
  if (result.outcome == RegistrationOutcome::Sent) {
    EndModal(wxID_OK);
    return;
  }
  context_.boxes.ShowPlainBox(result.caption, result.message);
  if (result.clearPasswords) {
    password_->SetValue(wxString());
    confirmation_->SetValue(wxString());
  }
  // The focus is set after the box, so that showing the box does not take it away from the field
  // again.
  switch (result.field) {
    case RegistrationField::Agreement:
      agreement_->SetFocus();
      break;
    case RegistrationField::Nickname:
      FocusField(nickname_);
      break;
    case RegistrationField::Email:
      FocusField(email_);
      break;
    case RegistrationField::Password:
      FocusField(password_);
      break;
    case RegistrationField::Question:
      question_->SetFocus();
      break;
    case RegistrationField::Answer:
      FocusField(answer_);
      break;
    case RegistrationField::Description:
      FocusField(description_);
      break;
    case RegistrationField::City:
      FocusField(city_);
      break;
    case RegistrationField::None:
      break;
  }
}

void CRegisterDlg::DrawInside(wxDC& dc, const wxRect& client) {
  CSkinDialog::DrawInside(dc, client);
  for (const wxStaticText* title : {accountTitle_, personalTitle_}) {
    // Both titles are null until BuildControls has made them.
    if (!title) continue;
    const wxRect r = title->GetRect();
    // The line runs from 6 pixels after the title to the right margin at the title's mid-height: a
    // title at y 174 and 16 high gets it at 182.
    DrawEtchedLine(dc, context_.skin.Colors(), r.GetRight() + 6, client.GetRight() - kMargin, r.y + r.height / 2);
  }
}
