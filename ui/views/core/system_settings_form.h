#pragma once
// The system settings dialog's decisions: its fields from the user-interface settings, the
// no-sound box that switches the program's sounds at once (even when the dialog is then
// cancelled), when a sound file may be chosen, and what OK keeps. Nothing goes to the service.

#include <string>

#include "ui/core/ui_settings.h"

struct SystemSettingsForm {
  bool forbidSound = false;     // "禁止任何音效"
  bool forbidPopupWnd = false;  // "搜索不弹窗口"
  bool autoStartFlash = false;  // "启动时显示广告动画"
  bool autoLogin = false;       // "下次自动登录"
  std::string alertSnd;         // "提示"
  std::string msgSnd;           // "消息"
  std::string successSnd;       // "成功"
  std::string processSnd;       // "进行"
};

SystemSettingsForm SystemSettingsFormFrom(const UIOptionSettings& options);

// A click on the no-sound box: the form's flag flips and FORBIDSOUND follows it at once. Returns
// the new flag; while it is on the four sound rows are disabled.
bool ToggleNoSound(SystemSettingsForm& form, UIOptionSettings& options);
// A sound file is chosen only while sounds are allowed.
bool MayChooseSoundFile(const SystemSettingsForm& form);
// OK: the flags and the four sound files become the settings.
void KeepSystemSettings(const SystemSettingsForm& form, UIOptionSettings& options);
