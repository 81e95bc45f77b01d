#pragma once
// What the pages hand to the download-properties dialog for one file, and the interface through
// which they open it: the dialog belongs to the files pages, whose opener the application hands
// to every page that shows files.

#include <cstdint>
#include <list>
#include <string>

// Where the user chose the file. A file of a peer's folder page is that peer's: the dialog asks
// the peer for its MD5 before it asks the MD5 servers for more sources; a file chosen anywhere
// else has the servers asked at once.
enum class DownloadOrigin {
  kSearchResult,  // a search result page
  kPeerFolder,    // a peer's folder page
  kDownloadList,  // a task of the download list
  kLink,          // a link clicked or typed (a "vorn://md5_" link, a web or FTP address)
};

struct DownloadPropertiesRequest {
  DownloadOrigin origin = DownloadOrigin::kSearchResult;
  std::string searchWord;
  std::string fileName;
  std::string saveFolder;  // proposed
  std::string sizeText;
  std::string dateText;
  int mirrorCount = 0;
  std::list<std::string> sources;
  std::string md5;
  bool directory = false;
  int64_t exactSize = -1;  // -1: not given
  // The download list's own task properties: confirming restarts the task's row in place.
  bool quiet = false;
};

class DownloadPropertiesOpener {
 public:
  virtual ~DownloadPropertiesOpener() = default;
  // Shows the dialog for the request, modally, and returns when it is closed.
  virtual void ShowDownloadProperties(const DownloadPropertiesRequest& request) = 0;
};
