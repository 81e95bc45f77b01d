#pragma once
// CContentCheckDlg: the administrators' console " 内容检查控制台 ". An administrator revokes a
// user's right to search and download for some days (处罚), restores it (解除), makes a published
// seed a hot seed (热门) or deletes it (删除); each is one request to the service through the
// bridge, after the console checked that the fields it needs are filled in (content_check_form.h).
// The seed commands then say that the request was sent: the answer does not come back here. The
// user-information and broadcast groups have no action yet. Enter ends the console with OK,
// Escape with Cancel. ContentCheckDialogConsole runs it for the About box's console key.

#include <functional>

#include "ui/people/core/content_check_form.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/content_check_console.h"
#include "ui/views/view_context.h"

class wxStaticText;

class CContentCheckDlg : public CSkinDialog {
 public:
  CContentCheckDlg(wxWindow* parent, ViewContext& context);

  CSkinEdit* Field(ConsoleField field) const;
  CSkinEdit* InfoUidField() const { return infoUid_; }
  CSkinEdit* BroadcastField() const { return broadcastText_; }
  CCheckSkinButton* KeepPointsBox() const { return keepPoints_; }
  CColorButton* PunishButton() const { return punish_; }
  CColorButton* UnpunishButton() const { return unpunish_; }
  CColorButton* InfoButton() const { return info_; }
  CColorButton* BroadcastButton() const { return broadcast_; }
  CColorButton* HotButton() const { return hot_; }
  CColorButton* DeleteButton() const { return delete_; }

 protected:
  void DrawInside(wxDC& dc, const wxRect& client) override;

 private:
  void BuildControls();
  std::string Text(const CSkinEdit* field) const;
  // Shows the check's message and gives its field the keyboard; true when it passed.
  bool Passed(const ConsoleCheck& check);
  void OnPunish();
  void OnUnpunish();
  void OnSeed(SeedCommand command);
  void OnKey(wxKeyEvent& event);

  ViewContext& context_;
  CSkinBitmap pictures_[12];
  CSkinEdit* punishUid_ = nullptr;
  CSkinEdit* days_ = nullptr;
  CSkinEdit* reason_ = nullptr;
  CSkinEdit* type_ = nullptr;
  CSkinEdit* unpunishUid_ = nullptr;
  CSkinEdit* infoUid_ = nullptr;
  CSkinEdit* broadcastText_ = nullptr;
  CSkinEdit* seedNumber_ = nullptr;
  CSkinEdit* publisher_ = nullptr;
  CCheckSkinButton* keepPoints_ = nullptr;
  CColorButton* punish_ = nullptr;
  CColorButton* unpunish_ = nullptr;
  CColorButton* info_ = nullptr;
  CColorButton* broadcast_ = nullptr;
  CColorButton* hot_ = nullptr;
  CColorButton* delete_ = nullptr;
  std::vector<wxStaticText*> titles_;
};

// The console the About box runs: the dialog over the context the source gives when it runs.
class ContentCheckDialogConsole : public ContentCheckConsole {
 public:
  explicit ContentCheckDialogConsole(std::function<ViewContext&()> context) : context_(std::move(context)) {}
  bool RunConsole() override;

 private:
  std::function<ViewContext&()> context_;
};
