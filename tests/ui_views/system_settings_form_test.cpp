// The system settings dialog's no-sound box and what OK keeps.

#include "ui/views/core/system_settings_form.h"

#include <gtest/gtest.h>

namespace {

// The form is a copy of the options. ToggleNoSound changes both together and returns the new
// state, here true and then false, while the other fields reach the options only through
// KeepSystemSettings.
TEST(SystemSettingsForm, TheNoSoundBoxActsAtOnceAndBlocksTheSoundFiles) {
  UIOptionSettings options;
  options.forbidPopupWnd = 1;
  options.alertSnd = "\\sound\\alert.wav";
  SystemSettingsForm form = SystemSettingsFormFrom(options);
  EXPECT_FALSE(form.forbidSound);
  EXPECT_TRUE(form.forbidPopupWnd);
  EXPECT_TRUE(MayChooseSoundFile(form));

  EXPECT_TRUE(ToggleNoSound(form, options));
  EXPECT_EQ(options.forbidSound, 1) << "before any OK";
  EXPECT_FALSE(MayChooseSoundFile(form));
  EXPECT_FALSE(ToggleNoSound(form, options));
  EXPECT_EQ(options.forbidSound, 0);

  // OK without changes leaves every setting as it was.
  const UIOptionSettings before = options;
  // A round trip through the form: forbidPopupWnd goes from 1 to true and must come back as 1.
  KeepSystemSettings(SystemSettingsFormFrom(options), options);
  EXPECT_EQ(options.forbidPopupWnd, before.forbidPopupWnd);
  EXPECT_EQ(options.autoLogin, before.autoLogin);
  EXPECT_EQ(options.autoStartFlash, before.autoStartFlash);
  EXPECT_EQ(options.alertSnd, before.alertSnd);

  // A fresh form with two fields edited: the new path and the false, stored as 0, must arrive,
  // while the untouched successSnd keeps its value.
  form = SystemSettingsFormFrom(options);
  form.processSnd = "/home/vorn/ding.wav";
  form.autoLogin = false;
  KeepSystemSettings(form, options);
  EXPECT_EQ(options.processSnd, "/home/vorn/ding.wav");
  EXPECT_EQ(options.successSnd, before.successSnd);
  EXPECT_EQ(options.autoLogin, 0);
}

}  // namespace
