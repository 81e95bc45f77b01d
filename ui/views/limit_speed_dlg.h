#pragma once
// CLimitSpeedDlg: the small modal dialog " 限制用户下载速率 " with which the user caps how fast the
// chosen peers may download from this user. OK asks the service, through the bridge, to limit
// each of them to the typed number of kilobytes a second; a text that is no whole number in
// range is refused and the dialog stays open. Cancel sends nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/views/number_field_dlg.h"

class CLimitSpeedDlg : public CNumberFieldDlg {
 public:
  CLimitSpeedDlg(wxWindow* parent, ViewContext& context, std::vector<UserId> userIds);

  CSkinEdit* LimitField() const { return Field(); }

 private:
  bool Accept(const std::string& text, std::string& refusal) override;

  const std::vector<UserId> userIds_;
};
