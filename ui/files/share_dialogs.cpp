/*
 * Lets the user add a shared folder or change the main one. CShareFolderDlg holds what both
 * dialogs need: bitmaps, buttons, the wrapped hint, the folder field and the browse step; each
 * derived constructor lays these out and binds its own OnOk. Both OnOk methods follow one path:
 * check the folder, ask once if the check wants confirmation, then update the configuration in
 * memory, the share page, config.xml and the bridge, in that order. RunShareDialog picks the
 * dialog to show.
 */
#include "ui/files/share_dialogs.h"

#include <cstdlib>

#include <wx/dcclient.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/dialog_units.h"
#include "ui/files/core/share_config.h"
#include "ui/files/core/share_folder_rules.h"
#include "ui/skin/browse_for_folder.h"
#include "ui/skin/text_wrap.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"
#include "ui/views/pane_links.h"

namespace {

// A folder under the user's home folder (the dialogs' starting texts).
std::string InHome(const char* name) {
  // An unset or empty HOME falls back to /tmp, so the starting text is always an absolute-looking
  // path or one under HOME.
  const char* home = std::getenv("HOME");
  return platform::JoinPath(home && *home ? home : "/tmp", name);
}

}  // namespace

CShareFolderDlg::CShareFolderDlg(wxWindow* parent, ViewContext& context, wxSize size, const std::string& caption)
    : CSkinDialog(parent, context.skin, size), context_(context) {
  SetCaption(caption);
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  // Loaded in the base constructor, so the derived ones can already place their buttons by bitmap
  // size.
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(browseOut_, "buttons\\browseBtnOut.bmp");
  skin.Load(browseIn_, "buttons\\browseBtnIn.bmp");
  pick_ = [](wxWindow* owner, const std::string& prompt, std::string& folder) {
    return BrowseForFolder(owner, prompt, folder);
  };
}

// Must run before a derived constructor binds browse_ and ok_, which are created here.
void CShareFolderDlg::AddButtons(wxPoint browse, wxPoint ok, wxPoint cancel) {
  browse_ = AddPictureButton(this, wxID_ANY, browseIn_, browseOut_, browse);
  ok_ = AddPictureButton(this, wxID_OK, okIn_, okOut_, ok);
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, cancel);
}

void CShareFolderDlg::AddHint(const std::string& text, int left, int top) {
  wxStaticText* hint = AddDialogLabel(this, text, wxPoint(left, top), context_.skin.Colors()[kTextColor]);
  // Wrapped between characters (the hints have no spaces to break at) to the dialog's width, as
  // far from its right edge as from its left.
  wxClientDC dc(hint);
  // Widths have to be measured in the hint's own font, or the lines would break at the wrong
  // places.
  dc.SetFont(hint->GetFont());
  wxString wrapped;
  // The margin is taken off twice: in a client area 400 pixels wide with left at 30, lines wrap at
  // 340.
  for (const wxString& line : WrapText(dc, hint->GetLabel(), GetClientSize().x - 2 * left))
    wrapped += (wrapped.empty() ? "" : "\n") + line;
  hint->SetLabel(wrapped);
}

// Text that cannot be converted gives the same empty string as an empty field, so callers have a
// single case to handle.
std::string CShareFolderDlg::FolderText() const {
  std::string text;
  return FieldText(folder_, text) ? text : std::string();
}

void CShareFolderDlg::OnBrowse(const std::string& prompt) {
  // The picker receives the field's present text. If it is cancelled the field stays as it was,
  // and the focus returns there either way.
  std::string folder = FolderText();
  if (pick_(this, prompt, folder)) folder_->GetTextCtrl()->ChangeValue(ToWx(folder));
  folder_->GetTextCtrl()->SetFocus();
}

// Unlike InHome there is no /tmp fallback: without HOME the checks get an empty string.
std::string CShareFolderDlg::HomeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

std::string CShareFolderDlg::ConfigPath() const { return platform::JoinPath(context_.app.programDir, "config.xml"); }

CAddShareDlg::CAddShareDlg(wxWindow* parent, ViewContext& context)
    : CShareFolderDlg(parent, context, wxSize(DialogUnitsX(208), DialogUnitsY(147)), GBK(" 增加共享目录 ")) {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  const int fieldLeft = DialogUnitsX(59);
  const int fieldWidth = DialogUnitsX(91);
  constexpr int kRowHeight = 22;
  const int nameTop = DialogUnitsY(27);
  const int folderTop = nameTop + kRowHeight + 8;
  AddRowLabel(this, GBK("取个名字"), DialogUnitsX(17), nameTop, kRowHeight, text);
  name_ = new CVornComboBox(this, 1029, skin, wxPoint(fieldLeft, nameTop), wxSize(fieldWidth, kRowHeight));
  name_->SetValue(ToWx("VornShare_2"));
  AddRowLabel(this, GBK("实际路径"), DialogUnitsX(17), folderTop, kRowHeight, text);
  folder_ = new CSkinEdit(this, 1032, skin, ToWx(InHome("VornShare_2")), wxPoint(fieldLeft, folderTop),
                          wxSize(fieldWidth, kRowHeight), wxTE_DONTWRAP);
  const wxSize client = GetClientSize();
  AddHint(GBK("1. 选择文件越多的目录，积分增加会越快，下载速度也会越快\n"
              "2. 删除目录，请选择菜单“共享”，选中目录，按Del 键即可。"),
          DialogUnitsX(17), folderTop + kRowHeight + 14);
  // OK and Cancel stand 10 pixels either side of the middle: in a client area 400 wide, OK ends at
  // 190 and Cancel starts at 210.
  const int buttonTop = client.y - 45;
  AddButtons(wxPoint(fieldLeft + fieldWidth + 8, folderTop + (kRowHeight - browseOut_.GetSize().y) / 2),
             wxPoint(client.x / 2 - 10 - okOut_.GetSize().x, buttonTop), wxPoint(client.x / 2 + 10, buttonTop));
  browse_->Bind(wxEVT_BUTTON,
                [this](wxCommandEvent&) { OnBrowse(GBK(" 请选择您要增加的共享目录，注意不要泄漏您的私人文件 ^_^ ")); });
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  CentreOnProgramWindow(*this);
}

void CAddShareDlg::OnOk() {
  const std::string folder = FolderText();
  std::string nameText;
  FromWx(name_->GetValue(), nameText);
  // The last argument says whether the user has already agreed to a broad folder. On kAskBroad the
  // question is put, and any answer but 1 leaves the dialog open with nothing changed. The second
  // check passes true and its outcome is still tested below, so agreeing does not override another
  // refusal.
  ShareAccept check = CheckAddShare(folder, nameText, HomeFolder(), false);
  if (check.outcome == ShareAcceptOutcome::kAskBroad) {
    if (context_.boxes.Ask(check.caption, check.message, kBoxYesNo) != 1) return;
    check = CheckAddShare(folder, nameText, HomeFolder(), true);
  }
  if (check.outcome != ShareAcceptOutcome::kAccept) {
    context_.boxes.ShowPlainBox(check.caption, check.message);
    return;
  }
  // The map holds the share before the share page shows it: a page shown now builds its tree
  // from the map, and the page keeps one node per name.
  context_.app.config.shareMap[check.name] = folder;
  context_.panes.AddSharePath(check.name, folder);
  // A failed write is only reported. The share stays in memory and on the page, and the bridge is
  // still told of it.
  const ConfigWrite written = WriteShareMap(ConfigPath(), context_.app.config.shareMap);
  if (written != ConfigWrite::kWritten)
    context_.boxes.ShowPlainBox(GBK(" VornTibo小提示 "), ConfigWriteProblem(written));
  // Uses the name returned by the check, not the raw text of the field, so the map, the page and
  // the bridge all hold the same one.
  context_.bridge.BridgeAddSharePath(folder, check.name);
  EndModal(wxID_OK);
}

CChangeShareDlg::CChangeShareDlg(wxWindow* parent, ViewContext& context)
    : CShareFolderDlg(parent, context, wxSize(DialogUnitsX(200), DialogUnitsY(147)), GBK(" 修改共享目录 ")) {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  constexpr int kRowHeight = 22;
  const int left = DialogUnitsX(13);
  const int currentTop = DialogUnitsY(24);
  const int folderTop = currentTop + kRowHeight + 6;
  const wxStaticText* label = AddRowLabel(this, GBK("当前共享目录："), left, currentTop, kRowHeight, text);
  // The fields start after the caption's measured width, so they follow the font instead of a
  // fixed column.
  const int fieldLeft = label->GetRect().GetRight() + 6;
  current_ = AddRowLabel(this, context_.app.config.pubRoot, fieldLeft, currentTop, kRowHeight, text);
  AddRowLabel(this, GBK("选择新目录："), left, folderTop, kRowHeight, text);
  const wxSize client = GetClientSize();
  const int browseWidth = browseOut_.GetSize().x;
  // Makes the browse button end at the right margin. With a client width of 400, left 26,
  // fieldLeft 130 and a button 60 wide, the field gets 176; the button starts at 130 + 176 + 8 =
  // 314 and ends at 374, which is 400 - 26.
  const int fieldWidth = client.x - left - fieldLeft - browseWidth - 8;
  // The path has no button beside it, so it may run to the right margin; -1 keeps the height.
  current_->SetSize(client.x - left - fieldLeft, -1);
  folder_ = new CSkinEdit(this, 1032, skin, ToWx(InHome("VornShare")), wxPoint(fieldLeft, folderTop),
                          wxSize(fieldWidth, kRowHeight), wxTE_DONTWRAP);
  AddHint(GBK("1. 选择文件越多的目录，积分增加会越快，下载速度也会越快\n"
              "2. 删除共享目录，选择菜单“共享”，选中目录，按Del 键即可。"),
          left, folderTop + kRowHeight + 14);
  const int buttonTop = client.y - 45;
  AddButtons(wxPoint(fieldLeft + fieldWidth + 8, folderTop + (kRowHeight - browseOut_.GetSize().y) / 2),
             wxPoint(client.x / 2 - 10 - okOut_.GetSize().x, buttonTop), wxPoint(client.x / 2 + 10, buttonTop));
  browse_->Bind(wxEVT_BUTTON,
                [this](wxCommandEvent&) { OnBrowse(GBK(" 请重新选择您的共享目录，注意不要泄漏您的私人文件 ^_^ ")); });
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  CentreOnProgramWindow(*this);
}

void CChangeShareDlg::OnOk() {
  const std::string folder = FolderText();
  // Same two-step check as in CAddShareDlg::OnOk, but with no share name, as there is only one
  // main folder.
  ShareAccept check = CheckChangeShare(folder, HomeFolder(), false);
  if (check.outcome == ShareAcceptOutcome::kAskBroad) {
    if (context_.boxes.Ask(check.caption, check.message, kBoxYesNo) != 1) return;
    check = CheckChangeShare(folder, HomeFolder(), true);
  }
  if (check.outcome != ShareAcceptOutcome::kAccept) {
    context_.boxes.ShowPlainBox(check.caption, check.message);
    return;
  }
  context_.app.config.pubRoot = folder;
  // The flag governs only the page; the configuration file and the bridge get the new root in
  // either case.
  if (notifySharePage_) context_.panes.ChangeShareRoot(folder);
  const ConfigWrite written = WriteShareRoot(ConfigPath(), folder);
  if (written != ConfigWrite::kWritten) context_.boxes.ShowPlainBox(GBK("OrvikVorn提示 "), ConfigWriteProblem(written));
  context_.bridge.BridgeSetRoot(folder);
  EndModal(wxID_OK);
}

// True means that a dialog was shown, not that the user accepted it, since the result of ShowModal
// is not passed on. False means the requested dialog is not one of these two and nothing was
// opened.
bool RunShareDialog(ProgramDialog dialog, wxWindow* parent, ViewContext& context) {
  if (dialog == ProgramDialog::AddShareFolder) {
    CAddShareDlg add(parent, context);
    add.ShowModal();
    return true;
  }
  if (dialog == ProgramDialog::ChangeShareRoot) {
    CChangeShareDlg change(parent, context);
    change.ShowModal();
    return true;
  }
  return false;
}
