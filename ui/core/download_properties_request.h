#pragma once
// What the styled lists hand to the download-properties dialog for one file, and the interface
// through which they open it: the dialog belongs to the files pages, which hand an opener to the
// lists that show files.

#include <cstdint>
#include <list>
#include <string>

struct DownloadPropertiesRequest {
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
