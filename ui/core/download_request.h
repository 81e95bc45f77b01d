#pragma once
// What the windows that offer files (search results, a peer's folders, the download-properties
// dialog, links) hand the download view to download a file or a whole folder of a peer, and the
// download list's own record of one task made from it. Plain values, copied into workers as a
// whole.

#include <cstdint>
#include <list>
#include <string>

// The MD5 that stands for none (web and FTP sources).
inline constexpr char kNoMd5[] = "00000000000000000000000000000000";

struct DownloadRequest {
  // Source addresses in order: "vorn://" + the peer's user id + the path, "http://", "ftp://".
  std::list<std::string> sources;
  std::string localPath;   // the file to write, or the folder that receives a folder (GBK)
  uint32_t size = 0;       // bytes; 0 when the caller does not know
  std::string seedName;    // "" for none
  std::string md5;         // hexadecimal; "" or kNoMd5 when the caller has none
  bool preview = false;    // the service delivers the file in order, for playing while it loads
  int32_t retries = 5;     // proposed by the caller; a new row always starts with 5
  bool directory = false;  // a whole folder of a peer
  bool quiet = false;      // an automatic request again of the download list itself
};

// The download list's record of one task: the request without its quiet flag.
struct DownloadListTask {
  std::string localPath;
  std::list<std::string> sources;
  std::string seedName;
  std::string md5;
  uint32_t size = 0;
  bool preview = false;
  int32_t retries = 5;
  bool directory = false;
};

inline DownloadListTask TaskOfRequest(const DownloadRequest& request) {
  return {request.localPath, request.sources, request.seedName, request.md5,
          request.size,      request.preview, request.retries,  request.directory};
}
