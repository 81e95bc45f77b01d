#pragma once
// CFlashHtmlCtrl: the embedded browser of the advertisement pages (top view, message box,
// download dialog); it differs from CHtmlCtrl only in the local page it falls back to.

#include <string>

#include "ui/core/browser_rules.h"
#include "ui/views/html_ctrl.h"

class CFlashHtmlCtrl : public CHtmlCtrl {
 public:
  using CHtmlCtrl::CHtmlCtrl;

 protected:
  std::string FallbackPage() const override { return kFlashLocalPage; }
};
