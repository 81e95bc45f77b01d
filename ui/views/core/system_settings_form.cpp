/*
 * Moves the dialog's fields between the form and UIOptionSettings: any nonzero flag loads as true,
 * and flags are stored as 0 or 1. SystemSettingsFormFrom fills the form and KeepSystemSettings
 * stores it at the end, while ToggleNoSound writes to both at once.
 */
#include "ui/views/core/system_settings_form.h"

SystemSettingsForm SystemSettingsFormFrom(const UIOptionSettings& options) {
  SystemSettingsForm form;
  form.forbidSound = options.forbidSound != 0;
  form.forbidPopupWnd = options.forbidPopupWnd != 0;
  form.autoStartFlash = options.autoStartFlash != 0;
  form.autoLogin = options.autoLogin != 0;
  form.alertSnd = options.alertSnd;
  form.msgSnd = options.msgSnd;
  form.successSnd = options.successSnd;
  form.processSnd = options.processSnd;
  return form;
}

bool ToggleNoSound(SystemSettingsForm& form, UIOptionSettings& options) {
  form.forbidSound = !form.forbidSound;
  options.forbidSound = form.forbidSound ? 1 : 0;
  return form.forbidSound;
}

bool MayChooseSoundFile(const SystemSettingsForm& form) { return !form.forbidSound; }

void KeepSystemSettings(const SystemSettingsForm& form, UIOptionSettings& options) {
  options.forbidPopupWnd = form.forbidPopupWnd ? 1 : 0;
  options.autoLogin = form.autoLogin ? 1 : 0;
  options.autoStartFlash = form.autoStartFlash ? 1 : 0;
  // Already equal after ToggleNoSound; storing it again makes the result depend on the form alone.
  options.forbidSound = form.forbidSound ? 1 : 0;
  options.alertSnd = form.alertSnd;
  options.msgSnd = form.msgSnd;
  options.processSnd = form.processSnd;
  options.successSnd = form.successSnd;
}
