/*
 * Builds the whole About box in its constructor and then waits for keys. The dialog starts at the
 * template's size, takes its final rectangle from AboutBoxRect, and is filled with its controls
 * after that. Key presses are caught at the dialog and either passed on or turned into a run of
 * the content-check console, whose outcome decides whether the box comes back or ends its modal
 * run.
 */
#include "ui/views/about_dlg.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "common/gbk_text.h"
#include "ui/views/core/about_box_rules.h"
#include "ui/core/dialog_units.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, ViewContext& context, ContentCheckConsole& console)
    : CSkinDialog(parent, context.skin,
                  wxSize(DialogUnitsX(kAboutTemplateUnits.width), DialogUnitsY(kAboutTemplateUnits.height))),
      context_(context),
      console_(console) {
  SetCaption(GBK(" 关于Vorn "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");
  const COLORREF text = skin.Colors()[kTextColor];

  // Centred by the template's size, then cut to its fixed height.
  const wxSize templateSize = GetSize();
  const wxRect screen = wxDisplay(0u).GetGeometry();
  SetSize(ToWxRect(AboutBoxRect({screen.width, screen.height}, {templateSize.x, templateSize.y})));

  // Must follow SetSize: the button's place is worked out from the final client width.
  const PixelPoint okAt = AboutOkButtonPosition(GetClientSize().x, {okOut_.GetSize().x, okOut_.GetSize().y});
  ok_ = AddPictureButton(this, wxID_OK, okIn_, okOut_, wxPoint(okAt.x, okAt.y));

  // A missing picture leaves the place empty.
  const std::string mascotPath = skin.PicturePath("dialog\\vornTibo.bmp");
  wxBitmap mascot;
  // Silences wxWidgets' log messages until the constructor returns, so a damaged picture file
  // brings up no error box.
  const wxLogNull quiet;
  if (wxFileExists(ToWx(mascotPath)) && mascot.LoadFile(ToWx(mascotPath), wxBITMAP_TYPE_BMP)) {
    picture_ = new wxStaticBitmap(this, wxID_ANY, mascot, wxPoint(DialogUnitsX(13), DialogUnitsY(34)));
  }
  version_ = AddDialogLabel(this, AboutVersionLine(), wxPoint(DialogUnitsX(90), DialogUnitsY(36)), text);
  version_->SetFont(version_->GetFont().Bold());
  // The label was sized for the normal font; bold text needs its size taken again.
  version_->SetSize(version_->GetBestSize());
  wxStaticText* lines = AddDialogLabel(this, AboutMakerLines(), wxPoint(DialogUnitsX(90), DialogUnitsY(49)), text);
  // The last line keeps a gap below the three lines whatever height their font gives them.
  const int lastTop = std::max(DialogUnitsY(79), lines->GetRect().GetBottom() + 8);
  AddDialogLabel(this, AboutMakerLine(), wxPoint(DialogUnitsX(90), lastTop), text);

  const PixelRect credits = DialogUnitRect(kAboutCreditsUnits.left, kAboutCreditsUnits.top, kAboutCreditsUnits.Width(),
                                           kAboutCreditsUnits.Height());
  credits_ =
      new CCreditsStatic(this, skin, wxPoint(credits.left, credits.top), wxSize(credits.Width(), credits.Height()));
  credits_->SetText(AboutCreditsText());

  // The char hook reaches the dialog before the focused child gets the key, so the shortcut works
  // wherever the focus is.
  Bind(wxEVT_CHAR_HOOK, &CAboutDlg::OnKey, this);
}

void CAboutDlg::OnKey(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  AboutKeyPress press;
  press.ctrl = event.ControlDown();
  if (code >= 'A' && code <= 'Z') press.letter = static_cast<char>(code);
  if (code >= 'a' && code <= 'z') press.letter = static_cast<char>(code - 'a' + 'A');
  // Function keys are counted from 1: WXK_F11 gives 11. A key that is neither a letter nor F1 to
  // F24 leaves both fields at their defaults.
  if (code >= WXK_F1 && code <= WXK_F24) press.functionKey = code - WXK_F1 + 1;
  if (!IsConsoleKey(press) || !OffersContentCheckConsole(context_.app)) {
    // Skipping hands the key on to its normal handling, such as Escape closing the dialog.
    event.Skip();
    return;
  }
  RunConsole();
}

// Runs inside the key handler, with the box's modal loop still active below it. Both Show calls
// name wxTopLevelWindow, so no override of Show in a dialog class takes part.
void CAboutDlg::RunConsole() {
  // Hidden without ending the box's own modal run.
  wxTopLevelWindow::Show(false);
  const bool cancelled = console_.RunConsole();
  switch (DecideAfterConsole(cancelled)) {
    case AfterConsole::ShowAboutAgain:
      wxTopLevelWindow::Show(true);
      Raise();
      break;
    case AfterConsole::CloseAbout:
      EndModal(wxID_OK);
      break;
  }
}
