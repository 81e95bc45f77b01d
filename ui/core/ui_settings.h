#pragma once
// The desktop program's own preferences, kept in "Doc\lastWindowInfo.vrx" under the program
// folder: window placement, skin, on/off options, sound files, download folder, own picture and
// folder-browse mode. Read once at start-up, written when the main window closes.

#include <cstdint>
#include <string>

inline constexpr const char kUISettingsFile[] = "Doc\\lastWindowInfo.vrx";

struct WindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The size of the desktop's client area, which the window placement is computed from.
struct DesktopSize {
  int32_t width = 0;
  int32_t height = 0;
};

struct UIWindowSettings {
  WindowRect rect;
  std::string skinDir = "\\skin\\sea\\";
  std::string skinType = "sea";
};

struct UIOptionSettings {
  uint8_t autoLogin = 1;                            // "AUTOLOGIN"
  uint8_t autoStartFlash = 1;                       // "AUTOSTARTFLASH"
  uint8_t forbidPopupWnd = 0;                       // "FORBIDPOPUPWND"
  uint8_t autoStartServer = 1;                      // "AUTOSTARTSERVER"
  uint8_t allowScreenPro = 1;                       // "ALLOWSCREENPRO"
  uint8_t autoStartFailedTask = 1;                  // "AUTOSTARTFAILEDTASK"
  uint8_t forbidSound = 0;                          // "FORBIDSOUND": sounds play by default
  uint8_t closeSvrWhenClose = 0;                    // "CLOSESVRWHENCLOSE"
  std::string alertSnd = "\\sound\\alert.wav";      // "ALERTSND"
  std::string msgSnd = "\\sound\\gotmsg.wav";       // "MSGSND"
  std::string successSnd = "\\sound\\success.wav";  // "SUCCESSSND"
  std::string processSnd = "\\sound\\process.wav";  // "PROCESSSND"
  std::string myPhoto;                              // "MYPHOTO"
  std::string savePath;                             // "SAVEPATH"
  std::string dirBrowseType = "1";                  // "DIRBROWSETYPE"
};

struct CUISettings {
  UIWindowSettings window;
  UIOptionSettings options;
};

// The main window's place: centred, 90 % of the desktop's width by 80 % of its height
// (52, 77, 920, 614 on a 1,024 x 768 desktop).
WindowRect CenteredWindowRect(DesktopSize desktop);

// The defaults, with the window placed by CenteredWindowRect.
CUISettings DefaultUISettings(DesktopSize desktop);

// Reads the settings file at path. A missing, empty or incomplete file (any of the four
// rectangle values empty) gives the defaults; stored rectangle numbers are never used for
// placement. An empty stored download folder takes currentSavePath.
CUISettings LoadUISettings(const std::string& path, DesktopSize desktop, const std::string& currentSavePath);

// Writes "Doc\lastWindowInfo.vrx" under programDir (an empty download folder is written as
// currentSavePath) and copies the automatic log-in choice into "config.xml" as "ISAUTOLOGIN".
// Failures are not reported: the next start reads the older file or the defaults.
void SaveUISettings(const CUISettings& settings, const std::string& programDir, const std::string& currentSavePath);
