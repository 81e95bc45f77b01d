#pragma once
// The version server stand-in: one request per connection in a length frame. It offers at most
// one new version with its files; a client whose "CurVer" is that version, or any client while
// nothing is offered, gets "NoUp". The file list it sends is signed together with the offered
// version with its private key (update_signing.h); the files go in frames of at most kFrameBytes,
// each file starting a new frame, and the connection closes after the last. Tests can make it
// sign with another key, sign the list for another version (an old list offered again under a
// newer number), or send other bytes than the list names.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "devnet/tcp_stand_in.h"
#include "devnet/update_signing.h"

struct OfferedFile {
  std::string name;
  std::string bytes;
};

// The value of "Files" naming these files: one child per file with "Size" and "SHA256".
std::string UpdateFileListText(const std::vector<OfferedFile>& files);

class VersionServer : public TcpStandIn {
 public:
  static constexpr size_t kFrameBytes = 60000;

  explicit VersionServer(std::string signingKey = kStandInVersionKey)
      : TcpStandIn("version-server"), signingKey_(std::move(signingKey)) {}
  ~VersionServer() override { Stop(); }

  // Offers version with its files, in transfer order; an empty version withdraws the offer.
  void Offer(const std::string& version, const std::vector<OfferedFile>& files);
  // Signs the lists with this key from now on.
  void SetSigningKey(const std::string& signingKey);
  // The public key of the signing key: what a service's "VerSvrPubKey" must hold.
  std::string PublicKey() const;
  // Signs the list as the list of this version in place of the offered one ("": the offered).
  void SetSignedVersion(const std::string& version);
  // Sends these bytes for the named file in place of the offered ones (the list stays).
  void SetSentBytes(const std::string& name, const std::string& bytes);
  // Requests seen with this "Cmd".
  int Requests(const std::string& cmd) const;

 protected:
  void Serve(NetSocket& client) override;

 private:
  mutable std::mutex lock_;
  std::string signingKey_;
  std::string signedVersion_;
  std::string version_;
  std::vector<OfferedFile> files_;
  std::map<std::string, std::string> sentBytes_;
  std::map<std::string, int> requests_;
};
