#pragma once
// The directory server stand-in. Each connection carries one exchange of length frames from a
// service's directory upload: the command text ("InsertResource" or "UpdateUploadDate"), the
// log-in card, and for "InsertResource" the listing (a 20-byte version head, then the zlib stream
// of the "Site" text). The card must open (card_check.h). The server keeps each user's latest
// listing with the time it was last uploaded or dated; a date notice for a user it holds no
// listing of is refused. A listing is inflated to at most kMaxListingBytes and must be one
// well-formed Site text; anything else is refused and the stored listing stays as it was. Once the
// client has sent its frames and closed its sending side, the server answers one frame: "Success",
// or "Err" with why it refused. Every exchange is recorded for tests.
//
// With a folder of its own (KeepIn), the listings are also kept there, one file per user
// ("<uid>.site": the upload and date times on the first line, then the Site text), so that they
// outlive a restart of the local network.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devnet/account_book.h"
#include "devnet/tcp_stand_in.h"
#include "platform/clock.h"

struct DirectoryListing {
  std::string site;       // the Site text as inflated
  uint32_t siteWord = 0;  // SUID
  uint64_t total = 0;     // SSL and SSH
  std::string digest;     // SMD5
  size_t entries = 0;     // RI elements
  int64_t uploaded = 0;   // seconds since 1970 of the last InsertResource
  int64_t dated = 0;      // the same, or of a later UpdateUploadDate
};

struct DirectoryExchange {
  std::string command;
  uint32_t uid = 0;  // the card's user; 0 when the card was refused
  size_t frames = 0;
  bool accepted = false;
  std::string summary;
};

// The Site text's fields and RI count into listing; false with the reason when the text is not
// one Site element holding SUID, SSL, SSH (optional), SMD5 and then only whole elements.
bool ParseSiteText(const std::string& site, DirectoryListing& listing, std::string& why);
// The Site text of a full upload's payload: the version head, then a zlib stream that inflates
// to at most maxBytes with nothing after it. False with the reason otherwise.
bool InflateListingPayload(const std::string& payload, size_t maxBytes, std::string& site, std::string& why);

class DirectoryServer : public TcpStandIn {
 public:
  static constexpr size_t kMaxListingBytes = 64u << 20;
  // An exchange is at most three frames; a client sending more is cut off after this many.
  static constexpr size_t kMaxFrames = 8;

  DirectoryServer(const AccountBook& accounts, const platform::Clock& clock)
      : TcpStandIn("directory-server"), accounts_(accounts), clock_(clock) {}
  ~DirectoryServer() override { Stop(); }

  // Before Start: keeps the listings in folder (an on-disk path, made when missing) from now on,
  // and takes in those it holds. A file that is no listing is left alone and logged. False with
  // why when the folder cannot be made or read.
  bool KeepIn(const std::string& folder, std::string& why);

  std::optional<DirectoryListing> ListingOf(uint32_t uid) const;
  // Every user's listing, and a number that grows whenever a listing is stored.
  std::map<uint32_t, DirectoryListing> Listings() const;
  uint64_t Generation() const;
  std::vector<DirectoryExchange> Exchanges() const;

  // Judges one exchange (each frame's bytes as received) and stores what it carries.
  DirectoryExchange Take(const std::vector<std::string>& frames);

 protected:
  void Serve(NetSocket& client) override;

 private:
  DirectoryExchange Judge(const std::vector<std::string>& frames);
  // Writes a user's listing into the folder, when there is one (under the lock).
  void Save(uint32_t uid, const DirectoryListing& listing);

  const AccountBook& accounts_;
  const platform::Clock& clock_;
  mutable std::mutex lock_;
  std::map<uint32_t, DirectoryListing> listings_;
  std::string folder_;  // empty: in memory only
  uint64_t generation_ = 0;
  std::vector<DirectoryExchange> exchanges_;
};
