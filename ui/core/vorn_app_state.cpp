/*
 * Fills the shared application state at start and keeps the skin path, skin type and dialog
 * colours together when the skin changes. Settings are read first, as the skin and save path come
 * from them; the configuration then supplies the user id. RelativeSkinFolder turns the full skin
 * path back into the form the settings use.
 */
#include "ui/core/vorn_app_state.h"

#include "common/keys.h"
#include "platform/file_system.h"
#include "ui/core/system_info.h"

namespace {

// The folders the program keeps its files in, made at start.
constexpr const char* kProgramFolders[] = {"data", "Chat", "History", "Doc", "UserInfo"};

// A skin path always ends with "/", as the pictures are joined to it.
std::string SkinPathOf(const std::string& installDir, const std::string& skinFolder) {
  std::string path = platform::JoinPath(installDir, skinFolder);
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Looks the table up by state.skinType, so callers set the type first.
void TakeDialogColors(VornAppState& state, SkinColors& colors) {
  const SkinColorTable& table = *colors.LoadSkinColors(state.skinType);
  state.dialogBkColor = table[kBkColor];
  state.dialogTextColor = table[kTextColor];
  state.splitterColor = table[kSplitterBkColor];
}

}  // namespace

void LoadAppState(VornAppState& state, const std::string& programDir, const std::string& installDir,
                  DesktopSize desktop, SkinColors& colors) {
  state.programDir = programDir;
  state.installDir = installDir;
  state.codec = TextCodec(LoadKeys().codecKey);
  state.punished = platform::FileExists(platform::JoinPath(programDir, "punish.txt"));
  state.localIp = GetLocalIpAddress();
  state.settings = LoadUISettings(platform::JoinPath(programDir, kUISettingsFile), desktop, "");
  // These lines copy from the settings and must follow their loading.
  state.skinPath = SkinPathOf(installDir, state.settings.window.skinDir);
  state.skinType = state.settings.window.skinType;
  state.savePath = state.settings.options.savePath;
  TakeDialogColors(state, colors);
  state.fit = {};
  state.config = LoadConfig(programDir);
  state.userId = state.config.uid;
  state.searchUrls = LoadSearchUrls(programDir);
  for (const char* folder : kProgramFolders) platform::MakeDirs(platform::JoinPath(programDir, folder));
  // Set after fit was cleared above, so the window has a place to return to.
  state.fit.restore = {100, 100, 800, 800};
}

// Leaves state.settings as it is: the skin folder and type stored there still name the previous
// skin after this call.
void SetAppSkin(VornAppState& state, const std::string& skinType, SkinColors& colors) {
  state.skinPath = SkinPathOf(state.installDir, "skin\\" + skinType + "\\");
  state.skinType = skinType;
  TakeDialogColors(state, colors);
}

std::string RelativeSkinFolder(const VornAppState& state) {
  const std::string base = SkinPathOf(state.installDir, "");
  // With base "/opt/v/", the path "/opt/v/skin/sea/" leaves "skin/sea/" and becomes "\skin\sea\".
  if (state.skinPath.compare(0, base.size(), base) != 0) return state.skinPath;
  // "/" is never the trail byte of a GBK character, so the bytes can be turned one by one.
  std::string relative = "\\" + state.skinPath.substr(base.size());
  for (char& c : relative) {
    if (c == '/') c = '\\';
  }
  return relative;
}
