/*
 * Builds account windows without a parent and returns them to the caller. Makers that need a user
 * go through LoggedIn, which fills the application state behind the dialog context before the
 * window is constructed, so the constructor already finds the status there. The log-in and
 * registration makers take the context without that step.
 */
#include "ui/app/gallery/people_gallery.h"

#include <wx/frame.h>

#include "common/gbk_text.h"
#include "ui/app/gallery/dialog_gallery.h"
#include "ui/people/content_check_dlg.h"
#include "ui/people/login_dlg.h"
#include "ui/people/personal_info_dlg.h"
#include "ui/people/personal_page.h"
#include "ui/people/register_dlg.h"
#include "ui/people/wealth_dlg.h"
#include "ui/skin/wx_colour.h"
#include "ui/views/view_context.h"

namespace {

// alice, logged in, as the service reports her.
ViewContext& LoggedIn(const GalleryContext& c) {
  ViewContext& context = GalleryDialogContext(c);
  // A reference into the context's application state, not a copy, so the values stay there after
  // the window is made.
  SelfStatusInfo& status = context.app.selfStatus;
  status.onlineState = 128;
  status.uid = UserId{10001};
  status.nickname = "alice";
  status.level = 3;
  status.account = 123456789;
  status.ip = "127.0.0.1";
  context.app.loggedIn = true;
  return context;
}

}  // namespace

wxTopLevelWindow* MakeLoginDialog(const GalleryContext& c) {
  return new CLoginDlg(nullptr, GalleryDialogContext(c), [] { return false; });
}

wxTopLevelWindow* MakeRegisterDialog(const GalleryContext& c) {
  // Static, so the keeper outlives this call, as the returned dialog does.
  static NoPasswordKeeper keeper;
  return new CRegisterDlg(nullptr, GalleryDialogContext(c), keeper);
}

wxTopLevelWindow* MakePersonalInfoDialog(const GalleryContext& c) { return new CPersonalInfoDlg(nullptr, LoggedIn(c)); }

wxTopLevelWindow* MakeWealthDialog(const GalleryContext& c) { return new CWealthDlg(nullptr, LoggedIn(c)); }

wxTopLevelWindow* MakePersonalPageWindow(const GalleryContext& c) {
  ViewContext& context = LoggedIn(c);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "vorn-gallery", wxPoint(40, 40), wxDefaultSize, wxBORDER_NONE);
  frame->SetClientSize(170, 520);
  auto* page = new CPersonalPage(frame, context);
  // Must follow SetClientSize, whose 170 x 520 area the page is to fill.
  page->SetSize(frame->GetClientSize());
  page->RefreshStatus();
  return frame;
}

wxTopLevelWindow* MakeContentCheckConsole(const GalleryContext& c) {
  return new CContentCheckDlg(nullptr, LoggedIn(c));
}
