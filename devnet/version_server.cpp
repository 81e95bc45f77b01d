/*
 * Serves update requests from state the setters change under one mutex. Serve counts a request and
 * builds its whole answer while holding the lock, then logs and writes to the socket after
 * releasing it, so a slow client does not hold up the setters. Offer drops the replacement bytes
 * and the signed version, so a test has to set those after it.
 */
#include "devnet/version_server.h"

#include <algorithm>

#include "common/tagged_text.h"
#include "devnet/devnet_log.h"
#include "service/command/update_check.h"
#include "service/messages/length_frame.h"

using namespace svcxml;

std::string UpdateFileListText(const std::vector<OfferedFile>& files) {
  std::string list;
  for (const OfferedFile& file : files) {
    list += XmlMakeElement(file.name, XmlMakeElement("Size", std::to_string(file.bytes.size())) +
                                          XmlMakeElement("SHA256", Sha256Hex(file.bytes)));
  }
  return list;
}

void VersionServer::Offer(const std::string& version, const std::vector<OfferedFile>& files) {
  std::lock_guard<std::mutex> guard(lock_);
  version_ = version;
  // Keeps the rule that no version means no files, even if the caller passed some.
  files_ = version.empty() ? std::vector<OfferedFile>() : files;
  sentBytes_.clear();
  signedVersion_.clear();
}

void VersionServer::SetSigningKey(const std::string& signingKey) {
  std::lock_guard<std::mutex> guard(lock_);
  signingKey_ = signingKey;
}

std::string VersionServer::PublicKey() const {
  std::lock_guard<std::mutex> guard(lock_);
  return UpdatePublicKeyOf(signingKey_);
}

void VersionServer::SetSignedVersion(const std::string& version) {
  std::lock_guard<std::mutex> guard(lock_);
  signedVersion_ = version;
}

void VersionServer::SetSentBytes(const std::string& name, const std::string& bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  sentBytes_[name] = bytes;
}

int VersionServer::Requests(const std::string& cmd) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = requests_.find(cmd);
  return it == requests_.end() ? 0 : it->second;
}

void VersionServer::Serve(NetSocket& client) {
  std::string request;
  // A request that cannot be read is neither counted nor logged.
  if (!ReadRequestFrame(client, request)) return;
  const std::string cmd = XmlGetValue(request, "Cmd");
  const std::string current = XmlGetValue(request, "CurVer");

  std::string answer;
  std::vector<std::string> fileBytes;
  std::string summary;
  {
    std::lock_guard<std::mutex> guard(lock_);
    ++requests_[cmd];
    // Versions are compared for equality only, so a client at "3" is offered "2" as well.
    const bool offers = !version_.empty() && current != version_;
    if (cmd == "CheckVersion") {
      answer = offers ? XmlMakeElement("UpVers", version_) : XmlMakeElement("NoUp", "");
    } else if (cmd == "GetUpdateFiles") {
      const std::string list = UpdateFileListText(files_);
      // Replaces the version in the signature alone; "UpVers" and the log keep naming the offered
      // one.
      const std::string& signedVersion = signedVersion_.empty() ? version_ : signedVersion_;
      answer = offers ? XmlMakeElement("Sign", SignUpdateText(UpdateSignedText(signedVersion, list), signingKey_)) +
                            XmlMakeElement("Files", list)
                      : XmlMakeElement("NoUp", "");
    } else if (cmd == "DownUpdateFiles") {
      // The bytes are copied so that the frames can be sent without the lock.
      for (const OfferedFile& file : offers ? files_ : std::vector<OfferedFile>()) {
        auto replaced = sentBytes_.find(file.name);
        fileBytes.push_back(replaced == sentBytes_.end() ? file.bytes : replaced->second);
      }
    }
    summary = cmd + " from version " + current + (offers ? ": offers " + version_ : ": no update");
  }
  DevnetLog(Name(), summary);

  if (!answer.empty()) {
    // The extra byte sends the text's ending zero along.
    WriteFrame(client, answer.c_str(), static_cast<uint32_t>(answer.size() + 1));
    return;
  }
  for (const std::string& bytes : fileBytes) {
    // A file of 130000 bytes goes as frames of 60000, 60000 and 10000; an empty file sends no
    // frame.
    for (size_t at = 0; at < bytes.size(); at += kFrameBytes) {
      const size_t length = std::min(kFrameBytes, bytes.size() - at);
      if (WriteFrame(client, bytes.data() + at, static_cast<uint32_t>(length)) != static_cast<int>(length)) return;
    }
  }
}
