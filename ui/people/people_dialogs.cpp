#include "ui/people/people_dialogs.h"

#include "ui/people/login_dlg.h"
#include "ui/people/personal_info_dlg.h"
#include "ui/people/register_dlg.h"
#include "ui/people/wealth_dlg.h"

void PeopleDialogs::RunDialog(ProgramDialog dialog, wxWindow* parent) {
  switch (dialog) {
    case ProgramDialog::Login:
      RunLogin(parent);
      return;
    case ProgramDialog::PersonalInfo: {
      CPersonalInfoDlg personal(parent, context_());
      personal.ShowModal();
      return;
    }
    case ProgramDialog::Wealth: {
      CWealthDlg wealth(parent, context_());
      wealth.ShowModal();
      return;
    }
    default:
      others_.RunDialog(dialog, parent);
      return;
  }
}

bool PeopleDialogs::RunLogin(wxWindow* parent) {
  CLoginDlg login(parent, context_(), [this] { return RunRegistration(nullptr); });
  return login.ShowModal() == wxID_OK;
}

bool PeopleDialogs::RunRegistration(wxWindow* parent) {
  CRegisterDlg registration(parent, context_(), keeper_);
  return registration.ShowModal() == wxID_OK;
}
