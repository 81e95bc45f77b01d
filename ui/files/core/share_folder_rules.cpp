#include "ui/files/core/share_folder_rules.h"

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/link_checks.h"

namespace {

bool HasMarkup(const std::string& text) { return text.find_first_of("<>") != std::string::npos; }

// The folder that holds path ("/" for a top-level one); empty when path has no "/". A "/" is
// never the trail byte of a GBK character, so the scan is byte-wise.
std::string ParentOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// An existing folder, or one new folder under an existing one (made here).
bool FolderUsable(const std::string& folder) {
  if (folder.empty() || folder.front() != '/' || HasMarkup(folder)) return false;
  const platform::FileStatus status = platform::StatFile(folder);
  if (status.exists) return status.isDirectory;
  const std::string parent = ParentOf(folder);
  return !parent.empty() && platform::IsDirectory(parent) && platform::MakeDirs(folder);
}

ShareAccept Refuse(const std::string& caption, const std::string& message) {
  return {ShareAcceptOutcome::kRefuse, caption, message, {}};
}

// The folder check both dialogs start with.
bool CheckFolder(const std::string& folder, const std::string& caption, const std::string& homeDir, bool broadConfirmed,
                 ShareAccept& result) {
  if (!FolderUsable(folder)) {
    result = Refuse(caption, GBK("所添加的共享目录不正确!"));
    return false;
  }
  if (!broadConfirmed && IsBroadFolder(folder, homeDir)) {
    result = {ShareAcceptOutcome::kAskBroad,
              caption,
              GBK("这个目录范围很大（根目录或主目录），其中的私人文件也会被共享给别人。\n确定要共享这个目录吗？"),
              {}};
    return false;
  }
  return true;
}

}  // namespace

bool IsBroadFolder(const std::string& folder, const std::string& homeDir) {
  std::string real;
  if (!platform::RealPath(folder, real)) return false;
  if (real == "/") return true;
  std::string home;
  if (homeDir.empty() || !platform::RealPath(homeDir, home)) return false;
  // The home folder itself or a folder above it.
  return home == real ||
         (home.size() > real.size() && home.compare(0, real.size(), real) == 0 && home[real.size()] == '/');
}

ShareAccept CheckAddShare(const std::string& folder, const std::string& nameText, const std::string& homeDir,
                          bool broadConfirmed) {
  const std::string caption = GBK(" VornTibo小提示 ");
  ShareAccept result;
  if (!CheckFolder(folder, caption, homeDir, broadConfirmed, result)) return result;
  std::string name = nameText;
  TrimString(name, " ");
  if (name.empty()) return Refuse(caption, GBK("新加共享目录名不能为空!"));
  if (HasMarkup(name)) return Refuse(caption, GBK("共享目录名不能含有 < 或 >"));
  return {ShareAcceptOutcome::kAccept, {}, {}, name};
}

ShareAccept CheckChangeShare(const std::string& folder, const std::string& homeDir, bool broadConfirmed) {
  ShareAccept result;
  if (!CheckFolder(folder, GBK("OrvikVorn提示 "), homeDir, broadConfirmed, result)) return result;
  return {ShareAcceptOutcome::kAccept, {}, {}, {}};
}
