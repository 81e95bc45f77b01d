#include "ui/views/view_dialogs.h"

#include <wx/toplevel.h>

#include "ui/views/about_dlg.h"
#include "ui/views/bug_report_dlg.h"
#include "ui/views/face_choice_dlg.h"
#include "ui/views/limit_speed_dlg.h"
#include "ui/views/service_settings_dlg.h"
#include "ui/views/system_settings_dlg.h"

ViewDialogs::ViewDialogs(ViewContext& context, ContentCheckConsole& console) : context_(context), console_(console) {}

wxWindow* ViewDialogs::ParentOr(wxWindow* parent) const { return parent ? parent : context_.frame.GetFrameWindow(); }

bool ViewDialogs::OpenServiceSettings(wxWindow* parent) {
  CServiceSettingsDlg dialog(ParentOr(parent), context_);
  serviceSettings_ = &dialog;
  const int result = dialog.ShowModal();
  serviceSettings_ = nullptr;
  return result == wxID_OK;
}

bool ViewDialogs::OnSettingReply(const std::string& answer) {
  if (!serviceSettings_ || !serviceSettings_->IsWaiting()) return false;
  serviceSettings_->OnSettingReply(answer);
  return true;
}

bool ViewDialogs::OnShareRootReply(bool saved) {
  if (!serviceSettings_ || !serviceSettings_->IsWaiting()) return false;
  serviceSettings_->OnShareRootReply(saved);
  return true;
}

bool ViewDialogs::OpenSystemSettings(wxWindow* parent) {
  CSystemSettingsDlg dialog(ParentOr(parent), context_);
  return dialog.ShowModal() == wxID_OK;
}

bool ViewDialogs::OpenLimitSpeed(wxWindow* parent, const std::vector<UserId>& userIds) {
  CLimitSpeedDlg dialog(ParentOr(parent), context_, userIds);
  return dialog.ShowModal() == wxID_OK;
}

void ViewDialogs::OpenAbout(wxWindow* parent) {
  CAboutDlg dialog(ParentOr(parent), context_, console_);
  dialog.ShowModal();
}

int ViewDialogs::OpenAvatarChoice(wxWindow* parent) {
  CFaceChoiceDlg dialog(ParentOr(parent), context_);
  dialog.ShowModal();
  return dialog.GetSelection();
}

void ViewDialogs::OpenBugReport(wxWindow* parent) {
  CBugReportDlg dialog(ParentOr(parent), context_);
  dialog.ShowModal();
}
