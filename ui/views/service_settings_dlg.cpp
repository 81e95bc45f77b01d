/*
 * Builds and runs the modal form for the service and download settings. The constructor loads the
 * pictures, lays out the controls and fills them from the program's settings. OK reads the form
 * back, checks it, keeps the program's own part and sends the rest over the bridge. From then
 * until the end confirmation_ is set, which is what marks the dialog as waiting. Replies are
 * matched against it, and once it reports itself finished the confirmed values are kept and the
 * dialog closes.
 */
#include "ui/views/service_settings_dlg.h"

#include <wx/stattext.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/skin/browse_for_folder.h"
#include "ui/skin/skin_caption_bar.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

// Rows of the layout, in client pixels: fields 22 high, 26 apart.
constexpr int kLeft = 24;
constexpr int kRight = 20;       // margin at the right
constexpr int kFieldLeft = 152;  // the fields' left edge, right of the longest label
constexpr int kRowHeight = 22;
constexpr int kRowStep = 26;
constexpr int kServiceTitleTop = 44;
// The service group above ends at 216: its first row is at 44 + 24 = 68, the ports at 96, and the
// four boxes start at 128 and take 22 each. That leaves 8 pixels, so another row above means
// moving this down.
constexpr int kDownloadTitleTop = 224;
constexpr int kButtonBottom = 18;  // above the client area's bottom edge

}  // namespace

CServiceSettingsDlg::CServiceSettingsDlg(wxWindow* parent, ViewContext& context)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(209), DialogUnitsY(274))),
      context_(context),
      deadline_(this) {
  SetCaption(GBK(" 服务和下载设置 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  // The pictures must be loaded before BuildControls, which places the buttons and the share root
  // field by the picture sizes.
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");
  skin.Load(arrowOut_, "buttons\\arrowBtnOut.bmp");
  skin.Load(arrowIn_, "buttons\\arrowBtnIn.bmp");
  BuildControls();
  ShowForm(ServiceSettingsFormFrom(context_.app));
  CentreOnProgramWindow(*this);

  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
  deadline_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FinishWhenAnswered(); });
  // Nothing closes the dialog while it waits for the service.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that cannot be vetoed goes through even during the wait.
    if (IsWaiting() && event.CanVeto()) {
      event.Veto();
      return;
    }
    // Skipping passes the event on, so an ordinary close still gets its default handling.
    event.Skip();
  });
}

CServiceSettingsDlg::~CServiceSettingsDlg() { deadline_.Stop(); }

// Creates the controls from top to bottom. They are children of the dialog, which destroys them,
// so the members are plain pointers that must not be deleted here. Field, ShowForm and ReadForm
// rely on all of them being set.
void CServiceSettingsDlg::BuildControls() {
  const COLORREF text = context_.skin.Colors()[kTextColor];
  const wxSize client = GetClientSize();
  const int right = client.x - kRight;
  const auto field = [this](int left, int top, int width) {
    return new CSkinEdit(this, wxID_ANY, context_.skin, wxString(), wxPoint(left, top), wxSize(width, kRowHeight));
  };

  groupService_ = AddDialogLabel(this, GBK("对外服务设置："), wxPoint(kLeft - 8, kServiceTitleTop), text);
  int top = kServiceTitleTop + 24;
  AddRowLabel(this, ServiceFieldLabel(ServiceField::ShareRoot), kLeft, top, kRowHeight, text);
  browse_ = AddPictureButton(this, wxID_ANY, arrowIn_, arrowOut_, wxPoint(right - arrowOut_.GetSize().x, top));
  // The field runs from x = 104 (152 - 48) to 4 pixels short of the browse button.
  shareRoot_ = field(kFieldLeft - 48, top, right - arrowOut_.GetSize().x - 4 - (kFieldLeft - 48));
  shareRoot_->GetTextCtrl()->SetMaxLength(260);

  top += kRowStep + 2;
  AddRowLabel(this, ServiceFieldLabel(ServiceField::VornPort), kLeft, top, kRowHeight, text);
  vornPort_ = field(kFieldLeft - 48, top, 64);
  // The label is created at x = 0 because its width is known only afterwards; it is then moved to
  // end 8 pixels left of the port field. With right = 300 and a label 60 wide, the field starts at
  // 236 and the label at 168.
  wxStaticText* adminLabel = AddRowLabel(this, ServiceFieldLabel(ServiceField::AdminPort), 0, top, kRowHeight, text);
  adminPort_ = field(right - 64, top, 64);
  adminLabel->Move(right - 64 - 8 - adminLabel->GetSize().x, adminLabel->GetPosition().y);
  AcceptDigitsOnly(vornPort_, 5);
  AcceptDigitsOnly(adminPort_, 5);

  top += kRowStep + 6;
  // top is captured by reference, so each call moves the next box down by 22: 128, 150, 172, 194.
  const auto box = [this, &top](const char* utf8) {
    CCheckSkinButton* check = AddCheckBox(this, context_.skin, InternGbkLiteral(utf8), wxPoint(kLeft - 3, top));
    top += 22;
    return check;
  };
  autoStartServer_ = box("开机启动vorn服务器");
  allowScreenPro_ = box("允许屏保运行模式");
  closeServer_ = box("关闭客户端时关闭服务器");
  restartTasks_ = box("自动重启失败任务(5次)");

  groupDownload_ = AddDialogLabel(this, GBK("下载设置："), wxPoint(kLeft - 8, kDownloadTitleTop), text);
  top = kDownloadTitleTop + 22;
  // The order of this list is the order of the rows on screen, from y = 246 in steps of 26. A
  // field added here needs its own case below, or default would overwrite maxConnection_ with its
  // control.
  for (ServiceField which : {ServiceField::DownloadTimeOut, ServiceField::FileLimit, ServiceField::DownloadMaxSize,
                             ServiceField::LimitBps, ServiceField::MaxConnection}) {
    AddRowLabel(this, ServiceFieldLabel(which), kLeft, top, kRowHeight, text);
    CSkinEdit* edit = field(kFieldLeft, top, 110);
    AcceptDigitsOnly(edit, 10);
    switch (which) {
      case ServiceField::DownloadTimeOut:
        downloadTimeOut_ = edit;
        break;
      case ServiceField::FileLimit:
        fileLimit_ = edit;
        break;
      case ServiceField::DownloadMaxSize:
        downloadMaxSize_ = edit;
        break;
      case ServiceField::LimitBps:
        limitBps_ = edit;
        break;
      default:
        maxConnection_ = edit;
        break;
    }
    top += kRowStep;
  }

  const int buttonTop = client.y - kButtonBottom - okOut_.GetSize().y;
  status_ = AddDialogLabel(this, GBK("正在保存设置，请稍候……"), wxPoint(kLeft - 8, 0), text);
  // Centres the text on the height of the OK button: a button 24 high and a text 14 high give an
  // offset of 5.
  status_->Move(kLeft - 8, buttonTop + (okOut_.GetSize().y - status_->GetSize().y) / 2);
  status_->Hide();
  cancel_ =
      AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, wxPoint(right - cancelOut_.GetSize().x, buttonTop));
  ok_ = AddPictureButton(this, wxID_OK, okIn_, okOut_,
                         wxPoint(right - cancelOut_.GetSize().x - 10 - okOut_.GetSize().x, buttonTop));
}

// MaxConnection leaves the switch for the final return, so a value outside the listed cases also
// yields the maxConnection_ control.
CSkinEdit* CServiceSettingsDlg::Field(ServiceField field) const {
  switch (field) {
    case ServiceField::ShareRoot:
      return shareRoot_;
    case ServiceField::VornPort:
      return vornPort_;
    case ServiceField::AdminPort:
      return adminPort_;
    case ServiceField::DownloadTimeOut:
      return downloadTimeOut_;
    case ServiceField::FileLimit:
      return fileLimit_;
    case ServiceField::DownloadMaxSize:
      return downloadMaxSize_;
    case ServiceField::LimitBps:
      return limitBps_;
    case ServiceField::MaxConnection:
      break;
  }
  return maxConnection_;
}

void CServiceSettingsDlg::ShowForm(const ServiceSettingsForm& form) {
  // The pairs hold references into form, not copies, which is fine as the array does not outlive
  // the call.
  const std::pair<ServiceField, const std::string&> texts[] = {
      {ServiceField::ShareRoot, form.shareRoot}, {ServiceField::VornPort, form.vornPort},
      {ServiceField::AdminPort, form.adminPort}, {ServiceField::DownloadTimeOut, form.downloadTimeOut},
      {ServiceField::FileLimit, form.fileLimit}, {ServiceField::DownloadMaxSize, form.downloadMaxSize},
      {ServiceField::LimitBps, form.limitBps},   {ServiceField::MaxConnection, form.maxConnection},
  };
  for (const auto& [field, text] : texts) Field(field)->SetValue(ToWx(text));
  autoStartServer_->SetCheck(form.autoStartServer);
  allowScreenPro_->SetCheck(form.allowScreenPro);
  closeServer_->SetCheck(form.closeSvrWhenClose);
  restartTasks_->SetCheck(form.autoStartFailedTask);
}

bool CServiceSettingsDlg::ReadForm(ServiceSettingsForm& form) {
  // The order must match the numeric values of ServiceField, because the loop casts the index to
  // the enumerator; a mismatch would put one control's text in another member.
  std::string* texts[] = {&form.shareRoot, &form.vornPort,        &form.adminPort, &form.downloadTimeOut,
                          &form.fileLimit, &form.downloadMaxSize, &form.limitBps,  &form.maxConnection};
  for (int i = 0; i < 8; ++i) {
    const auto field = static_cast<ServiceField>(i);
    // Stops at the first text that cannot be kept. The form is then only partly filled, so the
    // caller must drop it.
    if (!FieldText(Field(field), *texts[i])) {
      context_.boxes.ShowPlainBox(GBK("提示"), ServiceFieldLabel(field) + GBK("含有不能保存的字符"));
      Field(field)->GetTextCtrl()->SetFocus();
      return false;
    }
  }
  form.autoStartServer = autoStartServer_->GetCheck() != 0;
  form.allowScreenPro = allowScreenPro_->GetCheck() != 0;
  form.closeSvrWhenClose = closeServer_->GetCheck() != 0;
  form.autoStartFailedTask = restartTasks_->GetCheck() != 0;
  return true;
}

void CServiceSettingsDlg::OnBrowse() {
  std::string folder;
  // A path that cannot be converted is treated as empty, and browsing starts without a folder.
  if (!FieldText(shareRoot_, folder)) folder.clear();
  if (BrowseForFolder(this, GBK(" 请重新选择您的共享根目录，注意不要泄漏您的私人文件 ^_^ "), folder))
    shareRoot_->SetValue(ToWx(folder));
  // The focus moves on to the port whether or not a folder was chosen.
  vornPort_->GetTextCtrl()->SetFocus();
}

void CServiceSettingsDlg::OnOk() {
  // A second run would replace confirmation_ and lose track of the answers still due.
  if (IsWaiting()) return;
  ServiceSettingsForm form;
  if (!ReadForm(form)) return;
  const ServiceSettingsCheck check = CheckServiceSettings(form);
  if (!check.accepted) {
    context_.boxes.ShowPlainBox(GBK("提示"), check.message);
    Field(check.field)->GetTextCtrl()->SetFocus();
    Field(check.field)->GetTextCtrl()->SelectAll();
    return;
  }
  // Done before sending, so this part does not depend on what the service answers.
  KeepProgramServiceSettings(context_.app, form, check.values);
  // Finish needs these values later, when the local form is gone.
  sent_ = check.values;
  SendSettings();
}

void CServiceSettingsDlg::SendSettings() {
  const std::vector<ServiceField> fields = ServiceFieldsToSend(sent_, context_.app.config);
  // Without the bridge nothing is sent, so nothing will be answered.
  const int64_t now = context_.clock.NowMs();
  // Must exist before the first bridge call, since a reply that finds no confirmation_ is dropped.
  // With the bridge loaded and the clock at 20000, the deadline is 25000; without it, the deadline
  // is 20000 itself.
  confirmation_ =
      std::make_unique<ServiceSettingsConfirmation>(fields, context_.bridge.IsLoaded() ? now + kAnswerWaitMs : now);
  SetWaiting(true);
  BridgeBinding& bridge = context_.bridge;
  for (ServiceField field : fields) {
    // Computed for ShareRoot too, though its number goes unused: the path is sent as text.
    const uint32_t number = ServiceFieldNumber(sent_, field);
    switch (field) {
      case ServiceField::MaxConnection:
        bridge.BridgeSetMaxConnection(number);
        break;
      case ServiceField::LimitBps:
        bridge.BridgeSetLimitBPS(number);
        break;
      case ServiceField::FileLimit:
        bridge.BridgeSetFileLimit(number);
        break;
      case ServiceField::DownloadMaxSize:
        bridge.BridgeSetDownloadMaxSize(number);
        break;
      case ServiceField::VornPort:
        bridge.BridgeSetVornPort(number);
        break;
      case ServiceField::AdminPort:
        bridge.BridgeSetAdminPort(number);
        break;
      case ServiceField::ShareRoot:
        bridge.BridgeSetRoot(sent_.shareRoot);
        break;
      case ServiceField::DownloadTimeOut:
        break;
    }
  }
  deadline_.Start(50);
  // Checks once straight away, for a wait that has nothing to wait for.
  FinishWhenAnswered();
}

// The dialog ends (with a box for what the service refused) once the answer's handler has returned.
void CServiceSettingsDlg::OnSettingReply(const std::string& answer) {
  if (confirmation_ && confirmation_->OnSettingReply(answer)) CallAfter([this] { FinishWhenAnswered(); });
}

void CServiceSettingsDlg::OnShareRootReply(bool saved) {
  if (confirmation_ && confirmation_->OnShareRootReply(saved)) CallAfter([this] { FinishWhenAnswered(); });
}

void CServiceSettingsDlg::FinishWhenAnswered() {
  // Several calls may be queued by replies; after the first one finishes, confirmation_ is null
  // and the others do nothing.
  if (confirmation_ && confirmation_->Finished(context_.clock.NowMs())) Finish();
}

void CServiceSettingsDlg::Finish() {
  // Taking the object out first ends the waiting state, so a late reply or a queued check cannot
  // enter Finish again, while done keeps the results readable below.
  const std::unique_ptr<ServiceSettingsConfirmation> done = std::move(confirmation_);
  deadline_.Stop();
  KeepConfirmedServiceSettings(context_.app, sent_, done->Confirmed());
  SetWaiting(false);
  const std::vector<ServiceSettingsConfirmation::Refusal> refusals = done->Refusals();
  if (!refusals.empty()) context_.boxes.ShowPlainBox(GBK("提示"), ServiceSettingsRefusalText(refusals));
  // The result is wxID_OK even when settings were refused, so the caller cannot tell the two apart
  // by it.
  EndModal(wxID_OK);
}

void CServiceSettingsDlg::SetWaiting(bool waiting) {
  status_->Show(waiting);
  for (wxWindow* child : GetChildren()) {
    // Labels and the caption bar keep their state; every other direct child is switched, including
    // both buttons at the bottom.
    if (child != status_ && child != GetCaptionBar() && !dynamic_cast<wxStaticText*>(child)) child->Enable(!waiting);
  }
}

void CServiceSettingsDlg::DrawInside(wxDC& dc, const wxRect& client) {
  CSkinDialog::DrawInside(dc, client);
  for (const wxStaticText* title : {groupService_, groupDownload_}) {
    // The titles are null until BuildControls has made them.
    if (!title) continue;
    const wxRect r = title->GetRect();
    // The line starts 6 pixels after the title and runs to the right margin at the title's
    // mid-height: a title at y = 44 and 16 high gives y = 52.
    DrawEtchedLine(dc, context_.skin.Colors(), r.GetRight() + 6, client.GetRight() - kRight, r.y + r.height / 2);
  }
}
