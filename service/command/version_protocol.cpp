/*
 * Speaks the text protocol of the version server and stores the files it sends. Requests and
 * answers are tagged texts; a file list is accepted only after its signature and then each of its
 * entries pass. The accepted list then drives UpdateFileSplitter, which has no file boundaries in
 * the data to go by and relies on the listed sizes and order to tell where one file ends and the
 * next begins.
 */
#include "service/command/version_protocol.h"

#include <set>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "service/command/update_check.h"
#include "service/messages/server_kind_checks.h"
#include "service/node/server_exchange.h"

using namespace svcxml;

namespace {

// Upper-case digits are refused, so a digest has just one accepted spelling.
bool IsLowerHexDigest(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string VersionProtocol::Request(const std::string& cmd, const std::string& currentVersion) {
  return XmlMakeElement("Cmd", cmd) + XmlMakeElement("CurVer", currentVersion);
}

std::string VersionProtocol::NewVersionOf(const std::string& answer) {
  if (XmlFindElement(answer, "NoUp")) return {};
  return XmlGetValue(answer, "UpVers");
}

UpdateListCheck VersionProtocol::ReadFileList(const std::string& answer, const std::string& version,
                                              const std::string& publicKeyBase64, std::vector<UpdateFile>& files) {
  // Emptied first, so every early return below leaves the caller with no entries.
  files.clear();
  if (XmlFindElement(answer, "NoUp")) return UpdateListCheck::kNoUpdate;
  if (!XmlFindElement(answer, "Files")) return UpdateListCheck::kMalformed;
  const std::string list = XmlGetValue(answer, "Files");
  // The version is part of the signed text, so a list signed for a different version does not
  // verify.
  if (!VerifyUpdateSignature(UpdateSignedText(version, list), XmlGetValue(answer, "Sign"), publicKeyBase64)) {
    return UpdateListCheck::kBadSignature;
  }
  // Entries gather in a local vector and move to files only when the whole list has passed; one
  // bad entry rejects them all.
  std::vector<UpdateFile> read;
  std::set<std::string> names;
  std::string tag, value;
  size_t position = 0;
  while (XmlSplitChildren(list, tag, value, position)) {
    if (!IsPlainUpdateFileName(tag)) return UpdateListCheck::kUnsafeName;
    UpdateFile file;
    file.name = tag;
    file.sha256 = XmlGetValue(value, "SHA256");
    // The upper bound keeps the size within the 32-bit field. The insert comes last and reports
    // false for a repeated name, which would otherwise make two entries write the same file.
    if (!ParseDecimal(XmlGetValue(value, "Size"), UINT32_MAX, file.size) || !IsLowerHexDigest(file.sha256) ||
        !names.insert(tag).second) {
      return UpdateListCheck::kMalformed;
    }
    read.push_back(std::move(file));
  }
  if (read.empty()) return UpdateListCheck::kMalformed;
  files = std::move(read);
  return UpdateListCheck::kVerified;
}

bool VersionProtocol::Open(NetSocket& socket, const std::string& host, uint16_t port, const std::string& request) {
  if (!ConnectToServer(socket, host, port, kVersionServerTimeoutMs)) {
    LogPrintf("%s", GBK("无法连接版本服务器...").c_str());
    return false;
  }
  // On failure the socket is closed here; on success it stays open and closing it is up to the
  // caller.
  if (!SendRequestText(socket, request)) {
    LogPrintf("%s", GBK("无法连接版本服务器...").c_str());
    socket.Close();
    return false;
  }
  return true;
}

bool VersionProtocol::Exchange(const std::string& host, uint16_t port, const std::string& request, std::string& answer,
                               platform::Clock& clock) {
  NetSocket socket(clock);
  if (!Open(socket, host, port, request)) return false;
  const bool answered = ReadAnswerText(socket, answer);
  socket.Close();
  if (!answered) LogPrintf("%s", GBK("连接版本服务器时发生超时错误...").c_str());
  return answered;
}

// Copies the folder but only refers to files, so the list must outlive the splitter and stay
// unchanged while frames arrive.
UpdateFileSplitter::UpdateFileSplitter(std::string folder, const std::vector<UpdateFile>& files)
    : folder_(std::move(folder)), files_(files) {}

UpdateFileSplitter::~UpdateFileSplitter() { Finish(); }

// With a listed size of 10, frames of 6 and 6 bytes both go into one file, which closes at 12; the
// next frame opens the next entry. The frame that completes the last file still returns true, and
// only a further one returns false, with failed_ unset.
bool UpdateFileSplitter::AddFrame(const char* data, size_t length) {
  if (failed_) return false;
  if (!file_) {
    if (next_ >= files_.size()) return false;
    const UpdateFile& entry = files_[next_++];
    LogFormat("filename=%s", entry.name.c_str());
    file_ = platform::OpenFile(platform::JoinPath(folder_, entry.name), "wb");
    if (!file_) {
      failed_ = true;
      return false;
    }
    written_ = 0;
    size_ = entry.size;
  }
  if (std::fwrite(data, 1, length, file_) != length) {
    failed_ = true;
    Finish();
    return false;
  }
  written_ += length;
  if (written_ >= size_ && !Finish()) return false;
  return true;
}

// With no file open it does nothing and returns true, so AddFrame, the owner and the destructor
// can each call it.
bool UpdateFileSplitter::Finish() {
  if (!file_) return true;
  // fclose writes out buffered data and can fail even after every fwrite succeeded, so its result
  // counts as a write failure. The pointer is cleared either way, since the stream may not be used
  // again.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) failed_ = true;
  return closed;
}
