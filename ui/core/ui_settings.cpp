/*
 * Converts the preferences between their structs and a tagged text file. Loading starts from the
 * defaults, checks that the window block is complete, and then lays the stored values over them.
 * Saving writes the same elements back, then updates one element in the separate config.xml. Both
 * directions walk the same two tables of keys and member pointers, so the keys they use cannot
 * drift apart.
 */
#include "ui/core/ui_settings.h"

#include <vector>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "ui/core/config_element_editor.h"
#include "ui/core/file_helpers.h"

using namespace uixml;

namespace {

// A flag with its key, in the order the file lists them.
struct FlagField {
  const char* key;
  uint8_t UIOptionSettings::*field;
};

// A flag added here is loaded and saved with no other change, since both loops run over this
// table. The entries hold member pointers, so one static table serves every UIOptionSettings
// object.
const std::vector<FlagField>& FlagFields() {
  static const std::vector<FlagField> fields = {
      {"AUTOLOGIN", &UIOptionSettings::autoLogin},
      {"ALLOWSCREENPRO", &UIOptionSettings::allowScreenPro},
      {"AUTOSTARTFAILEDTASK", &UIOptionSettings::autoStartFailedTask},
      {"AUTOSTARTSERVER", &UIOptionSettings::autoStartServer},
      {"FORBIDPOPUPWND", &UIOptionSettings::forbidPopupWnd},
      {"AUTOSTARTFLASH", &UIOptionSettings::autoStartFlash},
      {"FORBIDSOUND", &UIOptionSettings::forbidSound},
      {"CLOSESVRWHENCLOSE", &UIOptionSettings::closeSvrWhenClose},
  };
  return fields;
}

struct SoundField {
  const char* key;
  std::string UIOptionSettings::*field;
};

const std::vector<SoundField>& SoundFields() {
  static const std::vector<SoundField> fields = {
      {"ALERTSND", &UIOptionSettings::alertSnd},
      {"MSGSND", &UIOptionSettings::msgSnd},
      {"SUCCESSSND", &UIOptionSettings::successSnd},
      {"PROCESSSND", &UIOptionSettings::processSnd},
  };
  return fields;
}

}  // namespace

WindowRect CenteredWindowRect(DesktopSize desktop) {
  const int32_t w = desktop.width;
  const int32_t h = desktop.height;
  WindowRect rect;
  // The cast drops the fraction before the subtraction: for a width of 1024, 460.8 becomes 460 and
  // left is 512 - 460 = 52.
  rect.left = w / 2 - static_cast<int32_t>(w * 0.9 / 2);
  rect.right = static_cast<int32_t>(w * 0.9) - 1;
  rect.top = h / 2 - static_cast<int32_t>(h * 0.8 / 2);
  rect.bottom = static_cast<int32_t>(h * 0.8);
  return rect;
}

CUISettings DefaultUISettings(DesktopSize desktop) {
  CUISettings settings;
  settings.window.rect = CenteredWindowRect(desktop);
  return settings;
}

CUISettings LoadUISettings(const std::string& path, DesktopSize desktop, const std::string& currentSavePath) {
  const std::string text = ReadTextFile(path);
  const std::string info = XmlGetValue(text, "LASTWINDOWINFO");
  const std::string rect = XmlGetValue(info, "WINRECT");
  if (text.empty() || info.empty() || rect.empty()) return DefaultUISettings(desktop);
  // The four values serve only as a sign that the file is complete. One empty value discards the
  // whole file, stored options and sounds included, because the return comes before any of them is
  // read.
  for (const char* key : {"WINLEFT", "WINTOP", "WINRIGHT", "WINBOTTOM"}) {
    if (XmlGetValue(rect, key).empty()) return DefaultUISettings(desktop);
  }

  // From here on the defaults are in place, so a skin, sound or browse mode that is empty in the
  // file can simply be skipped.
  CUISettings settings = DefaultUISettings(desktop);
  if (std::string dir = XmlGetValue(info, "SKINDIR"); !dir.empty()) settings.window.skinDir = dir;
  if (std::string type = XmlGetValue(info, "SKINTYPE"); !type.empty()) settings.window.skinType = type;

  UIOptionSettings& options = settings.options;
  // Any text but 0 counts as on, an empty one included, whatever the flag's default in the struct.
  // FORBIDSOUND with an empty value thus gives 1, although the struct starts it at 0.
  for (const auto& flag : FlagFields()) options.*flag.field = XmlGetValue(text, flag.key) == "0" ? 0 : 1;
  for (const auto& sound : SoundFields()) {
    if (std::string file = XmlGetValue(text, sound.key); !file.empty()) options.*sound.field = file;
  }
  options.savePath = XmlGetValue(text, "SAVEPATH");
  // The struct has no default folder of its own, so the caller's current one fills the gap.
  if (options.savePath.empty()) options.savePath = currentSavePath;
  if (std::string mode = XmlGetValue(text, "DIRBROWSETYPE"); !mode.empty()) options.dirBrowseType = mode;
  options.myPhoto = XmlGetValue(text, "MYPHOTO");
  return settings;
}

void SaveUISettings(const CUISettings& settings, const std::string& programDir, const std::string& currentSavePath) {
  const WindowRect& r = settings.window.rect;
  // The elements are built from the inside out: this rectangle goes into WINRECT, which goes into
  // LASTWINDOWINFO beside the skin. LoadUISettings looks for them by the same nesting, while the
  // options below stand at the top level.
  const std::string rect =
      "\n" + XmlMakeElement("WINLEFT", IntToString(r.left)) + XmlMakeElement("WINTOP", IntToString(r.top)) +
      XmlMakeElement("WINRIGHT", IntToString(r.right)) + XmlMakeElement("WINBOTTOM", IntToString(r.bottom));
  std::string text = XmlMakeElement("LASTWINDOWINFO", "\n" + XmlMakeElement("WINRECT", rect) +
                                                          XmlMakeElement("SKINDIR", settings.window.skinDir) +
                                                          XmlMakeElement("SKINTYPE", settings.window.skinType));
  const UIOptionSettings& options = settings.options;
  for (const auto& flag : FlagFields()) text += XmlMakeElement(flag.key, options.*flag.field ? "1" : "0");
  for (const auto& sound : SoundFields()) text += XmlMakeElement(sound.key, options.*sound.field);
  text += XmlMakeElement("MYPHOTO", options.myPhoto);
  // Writing the fallback fixes the folder in the file, so a later load keeps it even if its own
  // currentSavePath differs by then.
  text += XmlMakeElement("SAVEPATH", options.savePath.empty() ? currentSavePath : options.savePath);
  text += XmlMakeElement("DIRBROWSETYPE", options.dirBrowseType);
  WriteStringToFile(platform::JoinPath(programDir, kUISettingsFile), text);
  // Only this one element is passed on for config.xml, whereas the preferences file above is
  // written whole from the settings.
  UpdateConfigElement(platform::JoinPath(programDir, "config.xml"), "ISAUTOLOGIN", options.autoLogin ? "1" : "0");
}
