#pragma once
// CDenyPeerDlg: the small modal dialog " 阻止特定用户下载 " that asks for how many seconds the
// chosen peers may not download from this user, and on OK asks the service to cut each of them
// (KillUser with that number, as entered). A text that is no whole number is refused and the
// dialog stays open with it. Cancel sends nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/views/number_field_dlg.h"

class CDenyPeerDlg : public CNumberFieldDlg {
 public:
  CDenyPeerDlg(wxWindow* parent, ViewContext& context, std::vector<UserId> userIds);

  CSkinEdit* SecondsField() const { return Field(); }

 private:
  bool Accept(const std::string& text, std::string& refusal) override;

  const std::vector<UserId> userIds_;
};
