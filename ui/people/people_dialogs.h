#pragma once
// PeopleDialogs: the account windows of the people part (log-in, personal information, wealth,
// and the registration the log-in dialog opens). The owner of the program's windows runs the page
// dialogs of these names through it. Each dialog is built over the context the source gives when
// it runs: the main window's, or one without a main window before there is one.

#include <functional>

#include "ui/core/account_calls.h"
#include "ui/views/view_context.h"

class wxWindow;

class PeopleDialogs {
 public:
  // keeper: where a registration's password waits for its answer.
  PeopleDialogs(std::function<ViewContext&()> context, PasswordKeeper& keeper)
      : context_(std::move(context)), keeper_(keeper) {}

  // The log-in dialog; true when a log-in or a registration was sent, false when cancelled.
  bool RunLogin(wxWindow* parent);
  // The registration dialog; true when a registration was sent.
  bool RunRegistration(wxWindow* parent);
  // The personal-information and wealth dialogs, modal over parent (null for none).
  void RunPersonalInfo(wxWindow* parent);
  void RunWealth(wxWindow* parent);

 private:
  std::function<ViewContext&()> context_;
  PasswordKeeper& keeper_;
};
