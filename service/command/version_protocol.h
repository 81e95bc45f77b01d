#pragma once
// The exchange with the version server. Every request is one length frame holding a tagged text
// ("Cmd", then "CurVer") with its terminating zero byte, each on a connection of its own:
//   CheckVersion     -> "NoUp", or "UpVers" naming the new version
//   GetUpdateFiles   -> "NoUp", or "Sign" and "Files": one child per file in transfer order, the
//                       child's tag the file name, its value "Size" (bytes) and "SHA256" (hex);
//                       "Sign" is the Base64 Ed25519 signature of the offered version and the
//                       value of "Files" together (UpdateSignedText, update_check.h)
//   DownUpdateFiles  -> the files' bytes in list order in consecutive frames; a file ends with the
//                       frame that brings it to its "Size" or beyond; then the server closes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "service/messages/net_socket.h"

// Every wait of a version-server connection.
constexpr int kVersionServerTimeoutMs = 1000;

// One file of a signed update list.
struct UpdateFile {
  std::string name;  // a plain file name
  uint32_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

enum class UpdateListCheck {
  kVerified,
  kNoUpdate,      // the answer holds "NoUp"
  kBadSignature,  // no signature, or one that the public key does not verify for the version
  kUnsafeName,    // a file name that is not a plain name
  kMalformed,     // a size or digest that does not read, a name twice, or no file at all
};

class VersionProtocol {
 public:
  // "Cmd" with cmd, then "CurVer" with the current version.
  static std::string Request(const std::string& cmd, const std::string& currentVersion);

  // The new version an answer to CheckVersion names: empty when it holds "NoUp" (whatever else it
  // holds) or an empty or missing "UpVers".
  static std::string NewVersionOf(const std::string& answer);

  // Reads the file list of an answer to GetUpdateFiles, signed for version, into files (emptied
  // unless verified). The signature is checked before anything else of the list is read.
  static UpdateListCheck ReadFileList(const std::string& answer, const std::string& version,
                                      const std::string& publicKeyBase64, std::vector<UpdateFile>& files);

  // Connects to the version server (kVersionServerTimeoutMs) and sends the request. False, with
  // "无法连接版本服务器..." on the console, when the connection fails, or when the request did not go.
  static bool Open(NetSocket& socket, const std::string& host, uint16_t port, const std::string& request);

  // One request and one answer text. False with "无法连接版本服务器..." when the connection fails,
  // "连接版本服务器时发生超时错误..." when no answer came. The socket's waits run on clock.
  static bool Exchange(const std::string& host, uint16_t port, const std::string& request, std::string& answer,
                       platform::Clock& clock);
};

// Writes the frames of DownUpdateFiles into the listed files in a folder, in list order: a file
// is created (or truncated) when the first frame for it arrives and closed when the bytes written
// reach or pass its size, so a frame that runs past the size goes whole into that file.
class UpdateFileSplitter {
 public:
  // folder: GBK path ending in "/"; files: the verified list.
  UpdateFileSplitter(std::string folder, const std::vector<UpdateFile>& files);
  ~UpdateFileSplitter();
  UpdateFileSplitter(const UpdateFileSplitter&) = delete;
  UpdateFileSplitter& operator=(const UpdateFileSplitter&) = delete;

  // One frame. False when reading should stop: every file is done, or the next file could not be
  // created or written (Failed() then tells).
  bool AddFrame(const char* data, size_t length);
  // Closes a file still open. False when that close failed.
  bool Finish();
  bool Failed() const { return failed_; }

 private:
  std::string folder_;
  const std::vector<UpdateFile>& files_;
  size_t next_ = 0;  // the list entry the next new file takes
  FILE* file_ = nullptr;
  uint64_t written_ = 0;
  uint32_t size_ = 0;  // of the open file
  bool failed_ = false;
};
