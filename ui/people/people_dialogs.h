#pragma once
// PeopleDialogs: the page dialogs of the account windows (log-in, personal information, wealth,
// and the registration the log-in dialog opens); every other page dialog goes on to `others`
// (the files and friends dialogs, or their placeholders). Each dialog is built over the context
// the source gives when it runs: the main window's, or one without a main window before there is
// one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/account_calls.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/view_context.h"

class PeopleDialogs : public PageDialogs {
 public:
  // keeper: where a registration's password waits for its answer.
  PeopleDialogs(std::function<ViewContext&()> context, PasswordKeeper& keeper, PageDialogs& others)
      : context_(std::move(context)), keeper_(keeper), others_(others) {}

  void RunDialog(ProgramDialog dialog, wxWindow* parent) override;
  bool RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) override {
    return others_.RunAdvancedSearch(parent, minSize, maxSize);
  }
  void ShowDownloadProperties(const DownloadPropertiesRequest& request) override {
    others_.ShowDownloadProperties(request);
  }
  void RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds) override {
    others_.RunMassMessage(parent, userIds);
  }
  void ShowPeerNotice(const std::string& caption, const std::string& notice) override {
    others_.ShowPeerNotice(caption, notice);
  }

  // The log-in dialog; true when a log-in or a registration was sent, false when cancelled.
  bool RunLogin(wxWindow* parent);
  // The registration dialog; true when a registration was sent.
  bool RunRegistration(wxWindow* parent);

 private:
  std::function<ViewContext&()> context_;
  PasswordKeeper& keeper_;
  PageDialogs& others_;
};
