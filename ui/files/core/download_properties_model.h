#pragma once
// What the download-properties dialog decides, apart from its window: the sources it lists (a
// peer below the "BlockIDMax" user id or a web source on a "BlockHost" is downloaded from but not
// shown), the answers of the MD5 search servers joined into the sources one server at a time, the
// warnings of a file that is sensitive or not recommended, the checks of OK and the request it
// hands to the download view, the recent save folders, the comment page and the file box's filter.
// User-interface thread only: the searches' answers are handed to it there.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/download_properties_request.h"
#include "ui/core/download_request.h"
#include "ui/files/core/md5_source_search.h"

struct DownloadPropertiesEnv {
  std::string rememberedPath;  // the save folder remembered by the application ("" for none)
  bool autoStartFailedTask = false;
  uint32_t blockIdMax = 1000;  // "BlockIDMax"
  // Whether a web or FTP address lies on a "BlockHost" host.
  std::function<bool(const std::string&)> blockedHost;
};

// A message box the dialog shows (GBK).
struct PropertiesBox {
  std::string caption;
  std::string text;
  bool operator==(const PropertiesBox& other) const { return caption == other.caption && text == other.text; }
};

class DownloadPropertiesModel {
 public:
  // The line shown for a hidden source when it is the only one.
  static const std::string& HiddenSourceLine();  // "vorn://显示出错,但仍然可以下载..."

  DownloadPropertiesModel(const DownloadPropertiesRequest& request, DownloadPropertiesEnv env);

  // Whether the list may show the source.
  bool IsShownSource(const std::string& url) const;
  // The lines of the source list.
  const std::vector<std::string>& Lines() const { return lines_; }

  // Starts a pass of the MD5 search when none runs and the MD5 is a real one: the status line
  // shows "正在搜索更多镜像中...". False when no search is to start.
  bool BeginMd5Search();
  // One server's answer: new sources join the list and the mirror count; a bad MD5 or a marked
  // source makes the file not recommended. The boxes to show, in order.
  std::vector<PropertiesBox> TakeAnswer(const FoundSources& found);
  // A peer's answer to the question for the file's MD5: true when it brought one (search now).
  bool TakeFileMd5Reply(const std::string& reply);

  // Whether the dialog asks the MD5 servers for more sources as it opens: for a file chosen
  // anywhere but on a peer's folder page.
  bool SearchesAtOnce() const { return origin != DownloadOrigin::kPeerFolder; }
  // Whether the dialog asks the peer of its one source for the MD5 (a file of a peer's folder
  // page), with the peer and the path.
  bool AsksPeerForMd5(UserId& peer, std::string& path) const;

  // What OK does.
  enum class Ok { kPunished, kNoMirrors, kNotRecommended, kNoFolder, kBadName, kDownload };
  Ok CheckOk(bool punished) const;
  // The box of an outcome other than kDownload and kNotRecommended.
  PropertiesBox OkBox(Ok outcome) const;
  // The local path: the folder joined with the file name (kDownload only).
  std::string LocalPath() const;
  DownloadRequest MakeRequest() const;

  // The comment page of the file ("" without an MD5 or a web root).
  std::string CommentPageAddress(const std::string& webRoot, UserId ownUid) const;

  // Puts a folder at the end of the recent folders, dropping the oldest of max.
  static void AddRecentFolder(std::deque<std::string>& recent, const std::string& folder, size_t max);
  // The save box's filter for a name: "rmvb Files(*.rmvb)|*.rmvb||", "ALL Files(*.*)|*.*||".
  static std::string FileFilter(const std::string& fileName);

  // The fields the dialog shows and edits.
  DownloadOrigin origin = DownloadOrigin::kSearchResult;
  std::string searchWord;
  std::string fileName;
  std::string folder;
  std::string sizeText;
  std::string dateText;
  std::string md5;
  int mirrorCount = 0;
  std::list<std::string> sources;
  bool directory = false;
  bool quiet = false;
  int64_t exactSize = -1;
  int32_t retries = 0;
  bool remember = false;
  bool preview = false;
  bool recommended = true;
  bool searching = false;
  int newResults = 0;
  std::string status;  // the status line
  bool statusShown = false;

 private:
  // Adds a source to the list as it may be shown.
  void ShowSource(const std::string& url);
  bool Listed(const std::string& url) const;

  DownloadPropertiesEnv env_;
  std::vector<std::string> lines_;
};
