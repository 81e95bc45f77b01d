/*
 * Runs the account dialogs modally from the stack: a call returns only once its dialog has closed,
 * and context_ is asked anew for each dialog.
 */
#include "ui/people/people_dialogs.h"

#include "ui/people/login_dlg.h"
#include "ui/people/personal_info_dlg.h"
#include "ui/people/register_dlg.h"
#include "ui/people/wealth_dlg.h"

bool PeopleDialogs::RunLogin(wxWindow* parent) {
  // Registration opened from here gets no parent window, and its result goes back to the log-in
  // dialog.
  CLoginDlg login(parent, context_(), [this] { return RunRegistration(nullptr); });
  return login.ShowModal() == wxID_OK;
}

bool PeopleDialogs::RunRegistration(wxWindow* parent) {
  CRegisterDlg registration(parent, context_(), keeper_);
  return registration.ShowModal() == wxID_OK;
}

void PeopleDialogs::RunPersonalInfo(wxWindow* parent) {
  CPersonalInfoDlg personal(parent, context_());
  personal.ShowModal();
}

void PeopleDialogs::RunWealth(wxWindow* parent) {
  CWealthDlg wealth(parent, context_());
  wealth.ShowModal();
}
