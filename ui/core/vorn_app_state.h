#pragma once
// The desktop program's process-wide state, apart from any window: the program folder (the
// user's data) and the install folder (the program's own files), the skin in use, the user-interface settings, the
// values read from "config.xml", the user's own status, the flags many windows read (logged in, closing, fitted to the
// work area), the search server lists and the dialog colours. The application owns the one object and hands it to its
// windows by reference; every member is read and written on the UI thread unless it says otherwise.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "common/keys.h"
#include "common/text_codec.h"
#include "common/user_id.h"
#include "platform/window_messages.h"
#include "ui/core/caption_button_states.h"
#include "ui/core/closing_flag.h"
#include "ui/core/reply_records.h"
#include "ui/core/search_urls.h"
#include "ui/core/sensitive_words.h"
#include "ui/core/skin_colors.h"
#include "ui/core/ui_config.h"
#include "ui/core/ui_settings.h"

struct VornAppState {
  // At most this many recent save folders are kept.
  static constexpr size_t kRecentSaveFolders = 10;

  std::string programDir;                   // GBK, ends with a separator: the user's data ($VORN_HOME)
  std::string installDir;                   // GBK, ends with a separator: libraries, skins, sounds, shipped pages
  TextCodec codec{DefaultKeys().codecKey};  // of the key file's key from LoadAppState on
  std::string skinPath;                     // the install folder followed by the skin folder, ends with a separator
  std::string skinType;                     // "sea", "olive" or "pink"
  CUISettings settings;                     // the program's copy; saved when the main window closes
  UiConfig config;                          // "config.xml" as read at start

  UserId userId;               // "UID" of "config.xml", later the logged-in user's id; 0 = none
  SelfStatusInfo selfStatus;   // the last own-status answer of the service
  bool loggedIn = false;       // the service reports the user logged in (state 128)
  bool administrator = false;  // the server reported the logged-in user as an administrator
  ClosingFlag closing;         // set when the main window starts to close
  bool broadcastStarted = false;
  uint32_t onlineServerCount = 0;  // from the neighbour answers; 0 until one sets it

  WindowFitState fit;  // fitted to the work area, and where the window returns from there

  std::string localIp;
  bool punished = false;  // "punish.txt" lay in the program folder at start
  std::string savePath;   // the save folder chosen last in a download dialog
  std::deque<std::string> recentSaveFolders;
  std::atomic<bool> recommendReady{false};  // set once the recommendation run has ended
  // Called on the UI thread after recommendReady was set there: the history page then watches
  // for the log-in that lets it open the page (it keeps no timer running before).
  std::function<void()> recommendReadyChanged;
  platform::HWND findUsersWindow = 0;      // the open find-users dialog, 0 when none
  uint32_t requestNumbers[3] = {0, 0, 0};  // of the user searches

  std::string pendingStartUrl;  // a link given to the first start, opened after the log-in

  SearchUrlLists searchUrls;
  SensitiveWordList sensitiveWords;  // loaded at the end of start-up, read afterwards

  COLORREF dialogBkColor = 0;
  COLORREF dialogTextColor = 0;
  COLORREF splitterColor = 0;
};

// Reads what the state starts with from the program folder (GBK, ending with a separator):
// "punish.txt", "Doc\lastWindowInfo.vrx" (the window placed on desktop), "config.xml" and the
// search server lists, and the codec key of the key file; makes the folders "data", "Chat", "History", "Doc" and
// "UserInfo"; takes the skin from the settings (a skin folder below installDir, GBK, ending with a separator) and the
// dialog colours from colors.
void LoadAppState(VornAppState& state, const std::string& programDir, const std::string& installDir,
                  DesktopSize desktop, SkinColors& colors);

// Switches the state to another skin: skin path = install folder + "skin\" + type + "\", the
// skin type, and the dialog and splitter colours of that skin's table.
void SetAppSkin(VornAppState& state, const std::string& skinType, SkinColors& colors);

// The skin folder as the settings file keeps it: the skin path without the leading install
// folder ("\skin\sea\"); the whole path when it does not lie below the install folder.
std::string RelativeSkinFolder(const VornAppState& state);
