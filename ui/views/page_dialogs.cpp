/*
 * Picks the opener for a dialog in one switch, so that callers need not know which part builds it.
 */
#include "ui/views/page_dialogs.h"

#include "ui/views/dialog_opener.h"
#include "ui/views/people_opener.h"
#include "ui/views/view_context.h"

void RunProgramDialog(const ViewContext& context, ProgramDialog dialog, wxWindow* parent) {
  switch (dialog) {
    case ProgramDialog::SystemSettings:
      context.dialogs.OpenSystemSettings(parent);
      return;
    case ProgramDialog::ServiceSettings:
      context.dialogs.OpenServiceSettings(parent);
      return;
    case ProgramDialog::About:
      context.dialogs.OpenAbout(parent);
      return;
    case ProgramDialog::FindUsers:
      context.people.RunFindUsers(context, parent);
      return;
    // A value added to ProgramDialog lands here until it gets a case of its own, and PageDialogs
    // must then be able to run it.
    default:
      context.pageDialogs.RunDialog(dialog, parent);
      return;
  }
}
