/*
 * Lays out a modal form of labelled fields and picture buttons, and turns a button click into one
 * bridge request. A click handler copies its fields as GBK text, lets the form checks judge them
 * through Passed, and calls the bridge only when they pass; a refusal shows a box and moves the
 * keyboard to the field at fault. Pictures have to be loaded before the controls, because button
 * positions depend on picture sizes. The group titles made with the controls are kept, since
 * painting draws a line beside each one.
 */
#include "ui/people/content_check_dlg.h"

#include <wx/stattext.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/core/number_text.h"
#include "ui/people/people_controls.h"
#include "ui/skin/skin_button.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

constexpr int kFieldHeight = 20;
constexpr int kButtonRightMargin = 50;  // every button's right edge lies this far from the client's
constexpr int kFieldLeft = 98;
constexpr int kLabelLeft = 38;
constexpr int kLongField = 280;
constexpr int kShortField = 114;

// The pictures, released and pressed, of the six buttons in this order.
const char* const kPictureNames[12] = {
    "buttons\\prohibitBtnOut.bmp",  "buttons\\prohibitBtnIn.bmp",  "buttons\\freeBtnOut.bmp",
    "buttons\\freeBtnIn.bmp",       "buttons\\browseBtnOut.bmp",   "buttons\\browseBtnIn.bmp",
    "buttons\\broadcastBtnOut.bmp", "buttons\\broadcastBtnIn.bmp", "buttons\\hotBtnOut.bmp",
    "buttons\\hotBtnIn.bmp",        "buttons\\delBtnOut.bmp",      "buttons\\delBtnIn.bmp",
};

}  // namespace

CContentCheckDlg::CContentCheckDlg(wxWindow* parent, ViewContext& context)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(289), DialogUnitsY(288))), context_(context) {
  SetCaption(GBK(" 内容检查控制台 "));
  SetCaptionStyle(false, false);
  // Has to run before BuildControls, which reads the sizes of the released pictures to place the
  // buttons.
  for (int i = 0; i < 12; ++i) context_.skin.Load(pictures_[i], kPictureNames[i]);
  // Creates the controls the Bind calls below dereference; until it has run, those pointers are
  // null.
  BuildControls();
  CentreOnProgramWindow(*this);

  punish_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPunish(); });
  unpunish_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUnpunish(); });
  hot_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSeed(SeedCommand::MakeHot); });
  delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSeed(SeedCommand::Delete); });
  // The user-information and broadcast buttons do nothing yet.
  info_->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
  broadcast_->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
  // Bound on the dialog itself, so it sees a key before the focused child handles it as ordinary
  // input.
  Bind(wxEVT_CHAR_HOOK, &CContentCheckDlg::OnKey, this);
}

void CContentCheckDlg::BuildControls() {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  // Buttons are aligned by this right edge, so a wider picture grows to the left and the edges
  // stay in line.
  const int right = GetClientSize().x - kButtonRightMargin;
  const auto title = [&](const char* utf8, int unitsTop) {
    // Kept in titles_ as well, because DrawInside needs each title's rectangle for its line.
    titles_.push_back(AddDialogLabel(this, InternGbkLiteral(utf8), wxPoint(22, DialogUnitsY(unitsTop)), text));
  };
  const auto label = [&](const char* utf8, int left, int top) {
    return AddRowLabel(this, InternGbkLiteral(utf8), left, top, kFieldHeight, text);
  };
  const auto field = [&](int left, int top, int width, bool digits) {
    auto* edit =
        new CSkinEdit(this, wxID_ANY, skin, wxString(), wxPoint(left, top), wxSize(width, kFieldHeight), wxTE_DONTWRAP);
    if (digits) {
      AcceptDigitsOnly(edit, 10);
    } else {
      // This limit counts characters, whereas the form checks measure GBK bytes, so the two
      // lengths differ for Chinese text.
      edit->GetTextCtrl()->SetMaxLength(100);
    }
    return edit;
  };
  // Button number p uses entries 2p (released) and 2p + 1 (pressed) of kPictureNames; 3, for
  // example, takes entries 6 and 7, the broadcast pair. Reordering that table means changing the
  // numbers passed here.
  const auto button = [&](int picture, int top, int rightEdge) {
    const CSkinBitmap& out = pictures_[2 * picture];
    // The pressed picture is passed before the released one, the reverse of their order in the
    // table.
    return AddPictureButton(this, wxID_ANY, pictures_[2 * picture + 1], out, wxPoint(rightEdge - out.GetSize().x, top));
  };

  title("封人", 27);
  int top = DialogUnitsY(39);
  label("用户号", kLabelLeft, top);
  punishUid_ = field(kFieldLeft, top, kShortField, true);
  label("封禁天数", 236, top);
  days_ = field(300, top, 56, true);
  punish_ = button(0, top, right);
  top = DialogUnitsY(56);
  label("原因", kLabelLeft, top);
  reason_ = field(kFieldLeft, top, kLongField, false);
  top = DialogUnitsY(73);
  label("封禁类型", kLabelLeft, top);
  type_ = field(kFieldLeft, top, kLongField, false);
  keepPoints_ = AddCheckBox(this, skin, GBK("不扣积分"), wxPoint(kFieldLeft + kLongField + 10, top));

  title("解封", 100);
  top = DialogUnitsY(113);
  label("用户号", kLabelLeft, top);
  unpunishUid_ = field(kFieldLeft, top, kShortField, true);
  unpunish_ = button(1, top, right);

  title("用户信息", 141);
  top = DialogUnitsY(153);
  label("用户号", kLabelLeft, top);
  infoUid_ = field(kFieldLeft, top, kShortField, false);
  info_ = button(2, top - 2, right);

  title("广播", 182);
  top = DialogUnitsY(193);
  label("广播内容", kLabelLeft, top);
  broadcastText_ = field(kFieldLeft, top, kLongField, false);
  broadcast_ = button(3, top, right);

  title("种子", 223);
  top = DialogUnitsY(235);
  label("种子号", kLabelLeft, top);
  seedNumber_ = field(kFieldLeft, top, kShortField, true);
  const int publisherTop = DialogUnitsY(251);
  label("发布者ID", kLabelLeft, publisherTop);
  publisher_ = field(kFieldLeft, publisherTop, kShortField, true);
  // Both between the two rows; the hot-seed button 20 pixels left of the delete button.
  const int seedButtonTop = (top + publisherTop) / 2;
  // Made before the hot-seed button, whose right edge is measured from this button's left side.
  delete_ = button(5, seedButtonTop, right);
  hot_ = button(4, seedButtonTop, delete_->GetPosition().x - 20);
}

// Maps the field a check names to its control, which keeps the checks free of any window code.
// None gives null.
CSkinEdit* CContentCheckDlg::Field(ConsoleField field) const {
  switch (field) {
    case ConsoleField::PunishUid:
      return punishUid_;
    case ConsoleField::Days:
      return days_;
    case ConsoleField::Reason:
      return reason_;
    case ConsoleField::Type:
      return type_;
    case ConsoleField::UnpunishUid:
      return unpunishUid_;
    case ConsoleField::SeedNumber:
      return seedNumber_;
    case ConsoleField::Publisher:
      return publisher_;
    case ConsoleField::None:
      break;
  }
  return nullptr;
}

// Returns the field's content converted to GBK, the encoding in which the checks count bytes and
// the bridge receives its strings.
std::string CContentCheckDlg::Text(const CSkinEdit* field) const {
  std::string gbk;
  FieldText(field, gbk);
  return gbk;
}

bool CContentCheckDlg::Passed(const ConsoleCheck& check) {
  if (check.accepted) return true;
  context_.boxes.ShowPlainBox(GBK("提示"), check.message);
  // Every refusal made by the form checks names a real field, so the lookup does not yield null
  // here.
  FocusField(Field(check.field));
  return false;
}

void CContentCheckDlg::OnPunish() {
  // The members are filled in the order uid, days, reason, type, which differs from the order of
  // the call below.
  PunishForm form{Text(punishUid_), Text(days_), Text(reason_), Text(type_)};
  if (!Passed(CheckPunish(form))) return;
  // The type goes before the reason here. Both are strings, so swapping them would compile without
  // complaint. The administrator's own id comes first.
  context_.bridge.BridgePunish(context_.app.selfStatus.uid, form.uid, form.days, form.type, form.reason);
}

void CContentCheckDlg::OnUnpunish() {
  const std::string uid = Text(unpunishUid_);
  if (!Passed(CheckUnpunish(uid))) return;
  context_.bridge.BridgeUnPunish(context_.app.selfStatus.uid, uid);
}

// Serves both seed buttons: the checks and number conversion are shared, and only the bridge call
// and the message depend on the command.
void CContentCheckDlg::OnSeed(SeedCommand command) {
  const std::string seedText = Text(seedNumber_);
  const std::string publisherText = Text(publisher_);
  if (!Passed(CheckSeedCommand(seedText, publisherText))) return;
  // Converted only after the check, so neither text is empty at this point.
  const uint32_t seed = StringToULong(seedText);
  const uint32_t publisher = StringToULong(publisherText);
  // Both calls take the publisher first and the seed second, the reverse of the order on screen;
  // the two are plain 32-bit numbers, so the compiler would not notice a swap.
  const bool handed = command == SeedCommand::MakeHot ? context_.bridge.BridgeMoveHot(publisher, seed)
                                                      : context_.bridge.BridgeDelSeed(publisher, seed);
  const ConsoleMessage message = SeedCommandMessage(command, handed);
  context_.boxes.ShowPlainBox(message.caption, message.text);
}

// Enter ends the console as OK unless a button has the keyboard (which it then clicks).
void CContentCheckDlg::OnKey(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && !dynamic_cast<CSkinButton*>(FindFocus())) {
    EndModal(wxID_OK);
    return;
  }
  // Passes on other keys, and Enter on a focused button. Without it the hook would swallow them,
  // and typing, Tab and Escape would stop working.
  event.Skip();
}

void CContentCheckDlg::DrawInside(wxDC& dc, const wxRect& client) {
  // The base class paints first; the lines drawn afterwards would otherwise be covered by whatever
  // it paints.
  CSkinDialog::DrawInside(dc, client);
  for (const wxStaticText* title : titles_) {
    const wxRect r = title->GetRect();
    // The line runs at the title's mid-height from 6 pixels past its right edge to 20 short of the
    // client's. A title at x 22 that is 40 wide has its right edge at 61, so its line starts at
    // 67.
    DrawEtchedLine(dc, context_.skin.Colors(), r.GetRight() + 6, client.GetRight() - 20, r.y + r.height / 2);
  }
}

bool ContentCheckDialogConsole::RunConsole() {
  // The context is fetched at each run rather than stored, and the dialog lives on the stack, so
  // it is gone when this returns.
  CContentCheckDlg console(nullptr, context_());
  // True means the console was cancelled, as with Escape; ending it with Enter gives false.
  return console.ShowModal() == wxID_CANCEL;
}
