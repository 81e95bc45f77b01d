/*
 * Holds the state behind the download-properties dialog and turns it into a download request. The
 * constructor fills the fields from the request, then the environment may replace the folder and
 * set the retries. BeginMd5Search opens a search pass, and TakeAnswer merges each answer into
 * sources, lines_, the mirror count and the status line. sources is what gets downloaded, while
 * lines_ is only what is shown, so the two may differ in length. CheckOk should return kDownload
 * before MakeRequest is used, since the local path is empty otherwise.
 */
#include "ui/files/core/download_properties_model.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "ui/core/download_paths.h"
#include "ui/core/gbk_scan.h"
#include "ui/core/link_checks.h"
#include "ui/core/size_time_text.h"
#include "ui/core/web_helpers.h"

using namespace uixml;

namespace {

bool HasMd5(const std::string& md5) { return !md5.empty() && md5 != kNoMd5; }

// Searched for as text in the file name by the constructor and in each found address by
// TakeAnswer; a hit turns recommended off.
const std::string& NotRecommendedMark() { return GBK("OrvikVorn不推荐下载"); }
const std::string& WarningCaption() { return GBK("OrvikVorn警告"); }

}  // namespace

const std::string& DownloadPropertiesModel::HiddenSourceLine() { return GBK("vorn://显示出错,但仍然可以下载..."); }

DownloadPropertiesModel::DownloadPropertiesModel(const DownloadPropertiesRequest& request, DownloadPropertiesEnv env)
    : origin(request.origin),
      searchWord(request.searchWord),
      fileName(request.fileName),
      folder(request.saveFolder),
      sizeText(request.sizeText),
      dateText(request.dateText),
      md5(request.md5),
      mirrorCount(request.mirrorCount),
      sources(DistinctSources(request.sources)),
      directory(request.directory),
      quiet(request.quiet),
      exactSize(request.exactSize),
      env_(std::move(env)) {
  recommended = fileName.find(NotRecommendedMark()) == std::string::npos;
  // The body reads env_, not env, which has been moved from by now.
  retries = env_.autoStartFailedTask ? 5 : 0;
  // A remembered folder wins over the one in the request.
  if (!env_.rememberedPath.empty()) {
    remember = true;
    folder = env_.rememberedPath;
  }
  // A hidden source leaves no line when there are others: of three sources with one hidden, two
  // lines are shown and all three are kept for the download.
  for (const std::string& source : sources) {
    if (IsShownSource(source))
      lines_.push_back(source);
    else if (sources.size() <= 1)
      lines_.push_back(HiddenSourceLine());
  }
}

bool DownloadPropertiesModel::IsShownSource(const std::string& url) const {
  if (url.find("vorn://") != std::string::npos) {
    UserId uid;
    std::string path;
    if (ParseVornLink(url.substr(url.find("vorn://")), uid, path) && uid.value() < env_.blockIdMax) return false;
  }
  if (url.find("http://") != std::string::npos || url.find("ftp://") != std::string::npos) {
    // The function may be unset, which blocks no host; calling an empty std::function would throw.
    if (env_.blockedHost && env_.blockedHost(url)) return false;
  }
  return true;
}

bool DownloadPropertiesModel::BeginMd5Search() {
  if (searching || !HasMd5(md5)) return false;
  searching = true;
  statusShown = true;
  status = GBK("正在搜索更多镜像中...");
  return true;
}

bool DownloadPropertiesModel::Listed(const std::string& url) const {
  // A line that begins with the address (compared without case) counts as listed; so does a
  // source already among the sources, hidden or not, or the same peer written otherwise.
  for (const std::string& line : lines_)
    if (StartsWithNoCase(line, url)) return true;
  return std::any_of(sources.begin(), sources.end(), [&](const std::string& had) { return SameSource(had, url); });
}

void DownloadPropertiesModel::ShowSource(const std::string& url) {
  if (IsShownSource(url))
    lines_.push_back(url);
  else if (sources.size() <= 1)
    lines_.push_back(HiddenSourceLine());
}

std::vector<PropertiesBox> DownloadPropertiesModel::TakeAnswer(const FoundSources& found) {
  std::vector<PropertiesBox> boxes;
  // This status ends the answer at once: sources, lines and the mirror count stay as they were.
  if (found.status == -2) {
    recommended = false;
    boxes.push_back({WarningCaption(), GBK("对不起，该文件可能为敏感文件，OrvikVorn不推荐下载!")});
    status = GBK(" 敏感文件，不推荐下载");
    statusShown = true;
    return boxes;
  }
  // Only a blank size is filled in, so a size from the request or an earlier server is not
  // overwritten.
  if (found.status == 0 && sizeText.empty()) {
    sizeText = FormatFileSize(static_cast<uint32_t>(found.size));
    dateText = found.time;
  }
  recommended = true;
  int added = 0;
  for (const std::string& url : found.sources) {
    if (url.find(NotRecommendedMark()) != std::string::npos) {
      boxes.push_back({WarningCaption(), GBK("对不起，该文件不安全或者不健康，OrvikVorn不推荐下载")});
      recommended = false;
      // Emptying sources and leaving the loop drops what was found before the marked address too.
      // The lines already shown stay.
      sources.clear();
      break;
    }
    if (Listed(url)) continue;
    ++added;
    // added counts this answer alone, newResults the answers so far: with 3 and then 2 new
    // sources, mirrorCount grows by 3 and by 2, while the status shows 3 and then 5.
    ++newResults;
    // Called before push_back, so the size test in ShowSource sees the sources held before this
    // one.
    ShowSource(url);
    sources.push_back(url);
  }
  statusShown = true;
  if (recommended) {
    mirrorCount += added;
    status = GBK("再次搜到") + std::to_string(newResults) + GBK("条新结果");
    // Cleared only on this branch; after a warning it stays set, and BeginMd5Search starts no
    // further pass.
    searching = false;
  } else {
    status = GBK("OrvikVorn不推荐下载!");
    boxes.push_back({WarningCaption(), GBK("对不起，该文件不安全或者不健康，OrvikVorn不推荐下载该文件!")});
  }
  return boxes;
}

bool DownloadPropertiesModel::TakeFileMd5Reply(const std::string& reply) {
  // A reply without a UID is ignored and the present MD5 kept. With one, md5 is overwritten even
  // if FileMd5 is empty.
  if (XmlGetValue(reply, "UID").empty()) return false;
  md5 = XmlGetValue(reply, "FileMd5");
  return HasMd5(md5);
}

bool DownloadPropertiesModel::AsksPeerForMd5(UserId& peer, std::string& path) const {
  // The size text doubles as a type label here: the FTP and HTTP labels mean there is no peer to
  // ask. The out parameters are meaningful only when true is returned.
  if (directory || sources.size() != 1 || origin != DownloadOrigin::kPeerFolder || sizeText == GBK("FTP类型") ||
      sizeText == GBK("HTTP类型"))
    return false;
  return ParseVornLink(sources.front(), peer, path);
}

DownloadPropertiesModel::Ok DownloadPropertiesModel::CheckOk(bool punished) const {
  // The order decides which reason is reported: with no mirrors and no folder, the outcome is
  // kNoMirrors. The name is checked last because it needs a folder to be joined to.
  if (punished) return Ok::kPunished;
  if (mirrorCount == 0) return Ok::kNoMirrors;
  if (!recommended) return Ok::kNotRecommended;
  if (folder.empty()) return Ok::kNoFolder;
  if (!ConfinedChildPath(folder, fileName)) return Ok::kBadName;
  return Ok::kDownload;
}

PropertiesBox DownloadPropertiesModel::OkBox(Ok outcome) const {
  switch (outcome) {
    case Ok::kPunished:
      return {GBK("提示"), GBK("抱歉，您正处于封禁期间，不能使用文件下载功能。")};
    case Ok::kNoMirrors:
      return {GBK("提示"), GBK("抱歉，可用种子数为零，下载失败。")};
    case Ok::kNoFolder:
      return {GBK("提示"), GBK("请您选择保存路径 *_*")};
    case Ok::kBadName:
      return {GBK("提示"), GBK("不能保存为这个文件名: ") + fileName};
    default:
      return {};
  }
}

std::string DownloadPropertiesModel::LocalPath() const { return ConfinedChildPath(folder, fileName).value_or(""); }

DownloadRequest DownloadPropertiesModel::MakeRequest() const {
  DownloadRequest request;
  request.sources = sources;
  request.localPath = LocalPath();
  // The range is tested before the cast so that a large size cannot wrap. An exactSize of -1 or
  // 5000000000 falls back to the size text; 0 and 4294967295 are taken as they are.
  request.size = exactSize >= 0 && exactSize <= UINT32_MAX ? static_cast<uint32_t>(exactSize) : ParseFileSize(sizeText);
  request.md5 = md5;
  request.preview = false;
  request.retries = std::max<int32_t>(retries, 0);
  request.directory = directory;
  request.quiet = quiet;
  return request;
}

std::string DownloadPropertiesModel::CommentPageAddress(const std::string& webRoot, UserId ownUid) const {
  if (!HasMd5(md5) || !IsWebAddress(webRoot)) return {};
  return webRoot + "filenote.jsp?obj=" + UrlEncode(fileName) + "&md5=" + UrlEncode(md5) + "&uid=" + ToString(ownUid) +
         "&searchWord=" + UrlEncode(searchWord);
}

void DownloadPropertiesModel::AddRecentFolder(std::deque<std::string>& recent, const std::string& folder, size_t max) {
  // A folder already present keeps its place. With max 3 and a, b, c stored, adding b changes
  // nothing, while adding d gives b, c, d.
  if (std::find(recent.begin(), recent.end(), folder) != recent.end()) return;
  while (!recent.empty() && recent.size() >= max) recent.pop_front();
  recent.push_back(folder);
}

std::string DownloadPropertiesModel::FileFilter(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return "ALL Files(*.*)|*.*||";
  // Only the last extension is used: "a.tar.gz" gives "gz Files(*.gz)|*.gz||".
  const std::string extension = fileName.substr(dot + 1);
  return extension + " Files(*." + extension + ")|*." + extension + "||";
}
