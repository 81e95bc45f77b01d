#include "ui/views/page_dialogs.h"

#include "ui/views/dialog_opener.h"
#include "ui/views/view_context.h"

void RunProgramDialog(const ViewContext& context, ProgramDialog dialog, wxWindow* parent) {
  DialogOpener* settings = context.dialogs;
  switch (dialog) {
    case ProgramDialog::SystemSettings:
      if (settings) settings->OpenSystemSettings(parent);
      return;
    case ProgramDialog::ServiceSettings:
      if (settings) settings->OpenServiceSettings(parent);
      return;
    case ProgramDialog::About:
      if (settings) settings->OpenAbout(parent);
      return;
    default:
      if (context.pageDialogs) context.pageDialogs->RunDialog(dialog, parent);
      return;
  }
}
