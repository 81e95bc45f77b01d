/*
 * Takes listings over TCP, checks them and keeps them in memory and, once a folder is set, on
 * disk. Serve collects a connection's frames and hands them to Take, which lets Judge decide and
 * then records the outcome. Judge checks the command, the frame count and the card before it looks
 * at the payload, which goes through InflateListingPayload and ParseSiteText. KeepIn reads saved
 * files back through the same ParseSiteText. The listings, their generation and the exchanges are
 * shared between calls under lock_, which Save expects to be held already.
 */
#include "devnet/directory_server.h"

#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "common/tagged_text.h"
#include "devnet/card_check.h"
#include "devnet/devnet_log.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/messages/length_frame.h"
#include "service/transfer/directory_upload.h"

using namespace svcxml;

namespace {

// A text frame: its bytes and one terminating zero, no other zero.
bool FrameText(const std::string& frame, std::string& text) {
  if (frame.empty() || frame.back() != '\0') return false;
  text = frame.substr(0, frame.size() - 1);
  return text.find('\0') == std::string::npos;
}

// An unsigned decimal of at most 32 bits.
bool ReadU32(const std::string& text, uint32_t& value) {
  // Ten digits are the length of 4294967295, so std::stoull below cannot overflow and throw;
  // 4294967296 passes here and fails the range test after it.
  if (text.empty() || text.size() > 10) return false;
  // The cast is needed because isdigit is undefined for a negative char, and a frame can hold any
  // byte.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const unsigned long long number = std::stoull(text);
  if (number > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

bool IsLowerHexDigest(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
  return true;
}

bool OnlyBlanks(const std::string& text, size_t from) {
  for (size_t i = from; i < text.size(); ++i)
    if (!std::isspace(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The next element of the text, which must follow pos after blanks only.
bool NextElement(const std::string& text, size_t& pos, std::string& tag, std::string& value) {
  const size_t start = text.find('<', pos);
  if (start == std::string::npos) return false;
  // Stray text in front of an element, as in "x<SSL>", fails here instead of being skipped by the
  // search for '<'.
  for (size_t i = pos; i < start; ++i)
    if (!std::isspace(static_cast<unsigned char>(text[i]))) return false;
  return XmlSplitChildren(text, tag, value, pos);
}

// Works on a copy, so the command, frame count and user id found so far stay in the record. Serve
// cuts the nine characters of "refused: " off the summary for its answer, so every refusal has to
// be built here.
DirectoryExchange Refused(DirectoryExchange exchange, const std::string& why) {
  exchange.accepted = false;
  exchange.summary = "refused: " + why;
  return exchange;
}

constexpr char kListingSuffix[] = ".site";

// The user id a listing file is named after; 0 when the name is no "<uid>.site".
uint32_t UidOfListingFile(const std::string& name) {
  // Wraps around for a name shorter than the suffix; the size test comes first in the condition
  // below, so the wrapped value is not used. For "12.site" it is 2, and the id is read from "12".
  const size_t suffix = name.size() - std::strlen(kListingSuffix);
  if (name.size() <= std::strlen(kListingSuffix) || name.compare(suffix, std::string::npos, kListingSuffix) != 0) {
    return 0;
  }
  uint32_t uid = 0;
  return ReadU32(name.substr(0, suffix), uid) ? uid : 0;
}

// A listing file: "<uploaded> <dated>" and a line feed, then the Site text.
std::string ListingFileText(const DirectoryListing& listing) {
  return std::to_string(listing.uploaded) + " " + std::to_string(listing.dated) + "\n" + listing.site;
}

bool ReadListingFile(const std::string& bytes, DirectoryListing& listing, std::string& why) {
  const size_t end = bytes.find('\n');
  const size_t blank = bytes.find(' ');
  // The Site text may hold blanks too, so a first blank after the line feed means that the first
  // line has only one number.
  if (end == std::string::npos || blank == std::string::npos || blank > end) {
    why = "no times line";
    return false;
  }
  char* stop = nullptr;
  const std::string uploaded = bytes.substr(0, blank);
  const std::string dated = bytes.substr(blank + 1, end - blank - 1);
  listing.uploaded = std::strtoll(uploaded.c_str(), &stop, 10);
  // strtoll stops at the first character it cannot use, so "12x" leaves stop on the 'x'. An empty
  // text would pass as 0 and needs its own test.
  if (uploaded.empty() || *stop != '\0') {
    why = "bad upload time";
    return false;
  }
  listing.dated = std::strtoll(dated.c_str(), &stop, 10);
  if (dated.empty() || *stop != '\0') {
    why = "bad date";
    return false;
  }
  return ParseSiteText(bytes.substr(end + 1), listing, why);
}

}  // namespace

// Reads the fields in their fixed order, each NextElement call moving pos past one element. On
// failure listing may be partly filled, so the callers drop it.
bool ParseSiteText(const std::string& site, DirectoryListing& listing, std::string& why) {
  const std::string open = "<Site>";
  const std::string close = "</Site>";
  const size_t end = site.rfind(close);
  if (site.compare(0, open.size(), open) != 0 || end == std::string::npos || !OnlyBlanks(site, end + close.size())) {
    why = "not one Site element";
    return false;
  }
  const std::string inner = site.substr(open.size(), end - open.size());
  size_t pos = 0;
  std::string tag, value;
  uint32_t low = 0, high = 0;
  if (!NextElement(inner, pos, tag, value) || tag != "SUID" || !ReadU32(value, listing.siteWord)) {
    why = "no SUID";
    return false;
  }
  if (!NextElement(inner, pos, tag, value) || tag != "SSL" || !ReadU32(value, low)) {
    why = "no SSL";
    return false;
  }
  // The tag is not tested yet, because either SSH or SMD5 may follow SSL.
  if (!NextElement(inner, pos, tag, value)) {
    why = "no SMD5";
    return false;
  }
  // When SSH is there, the same condition reads the element after it, so tag and value hold the
  // SMD5 candidate for the test below either way. Without SSH, high stays 0.
  if (tag == "SSH" && (!ReadU32(value, high) || !NextElement(inner, pos, tag, value))) {
    why = "bad SSH";
    return false;
  }
  if (tag != "SMD5" || !IsLowerHexDigest(value)) {
    why = "no SMD5";
    return false;
  }
  listing.digest = value;
  // SSH is the upper half: SSH 1 and SSL 5 give 4294967301. The cast must come before the shift,
  // since shifting a 32-bit value by 32 is undefined.
  listing.total = static_cast<uint64_t>(high) << 32 | low;
  listing.entries = 0;
  while (pos < inner.size() && !OnlyBlanks(inner, pos)) {
    if (!NextElement(inner, pos, tag, value)) {
      why = "broken element after " + std::to_string(listing.entries) + " entries";
      return false;
    }
    // Elements with other tags are accepted but not counted.
    if (tag == "RI") ++listing.entries;
  }
  listing.site = site;
  return true;
}

bool InflateListingPayload(const std::string& payload, size_t maxBytes, std::string& site, std::string& why) {
  if (payload.size() < kListingPayloadHeadBytes ||
      payload.compare(0, kListingPayloadHeadBytes, kListingPayloadHead, kListingPayloadHeadBytes) != 0) {
    why = "no version head";
    return false;
  }
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    why = "zlib unavailable";
    return false;
  }
  // The const_cast only satisfies zlib's field type; inflate does not write to its input.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data() + kListingPayloadHeadBytes));
  stream.avail_in = static_cast<uInt>(payload.size() - kListingPayloadHeadBytes);
  std::string out;
  char chunk[65536];
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    // All input is handed over at once, so a stream cut short ends in a call that can make no
    // progress, which zlib reports as Z_BUF_ERROR.
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) {
      why = result == Z_BUF_ERROR ? "truncated zlib stream" : "not a zlib stream";
      break;
    }
    const size_t produced = sizeof chunk - stream.avail_out;
    if (out.size() + produced > maxBytes) {
      why = "listing inflates past " + std::to_string(maxBytes) + " bytes";
      break;
    }
    out.append(chunk, produced);
  }
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  if (result == Z_STREAM_END && stream.avail_in != 0) why = "bytes after the zlib stream";
  // The loop is left by break and not by return, so that zlib's state is freed here on each way
  // out.
  inflateEnd(&stream);
  if (!whole) return false;
  site = std::move(out);
  return true;
}

// Reads and parses the files before taking the lock, and sets folder_ only once the folder could
// be read, so a failed call leaves the server as it was.
bool DirectoryServer::KeepIn(const std::string& folder, std::string& why) {
  if (!platform::MakeDirs(folder)) {
    why = "cannot make " + folder;
    return false;
  }
  std::vector<platform::DirListEntry> entries;
  if (!platform::ListDir(folder, entries)) {
    why = "cannot read " + folder;
    return false;
  }
  std::map<uint32_t, DirectoryListing> found;
  for (const platform::DirListEntry& entry : entries) {
    const uint32_t uid = entry.isDirectory ? 0 : UidOfListingFile(entry.name);
    if (uid == 0) continue;
    std::string bytes, problem;
    DirectoryListing listing;
    // The 64 extra bytes leave room for the times line: two 64-bit numbers of at most 20
    // characters, a blank and a line feed make 42. A failed read or an oversized file leaves
    // problem empty, which is logged as "unreadable".
    if (!platform::ReadWholeFile(platform::JoinPath(folder, entry.name), bytes) ||
        bytes.size() > kMaxListingBytes + 64 || !ReadListingFile(bytes, listing, problem)) {
      DevnetLog(Name(), "the listing file " + entry.name + " in " + folder +
                            " is left alone: " + (problem.empty() ? "unreadable" : problem));
      continue;
    }
    found[uid] = std::move(listing);
  }
  std::lock_guard<std::mutex> guard(lock_);
  folder_ = folder;
  // A listing from the folder replaces one in memory for the same user; other listings in memory
  // stay, and reach the folder only when they are next saved.
  for (auto& [uid, listing] : found) listings_[uid] = std::move(listing);
  // One step covers the whole batch.
  if (!found.empty()) ++generation_;
  DevnetLog(Name(), "keeps its listings in " + folder + " (" + std::to_string(found.size()) + " read)");
  return true;
}

void DirectoryServer::Save(uint32_t uid, const DirectoryListing& listing) {
  if (folder_.empty()) return;
  const std::string path = platform::JoinPath(folder_, std::to_string(uid) + kListingSuffix);
  // A failed write is only logged: the exchange still counts as accepted and the listing lives on
  // in memory.
  if (!platform::WriteFileAtomic(path, ListingFileText(listing))) DevnetLog(Name(), "cannot write " + path);
}

std::optional<DirectoryListing> DirectoryServer::ListingOf(uint32_t uid) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = listings_.find(uid);
  if (found == listings_.end()) return std::nullopt;
  return found->second;
}

std::map<uint32_t, DirectoryListing> DirectoryServer::Listings() const {
  std::lock_guard<std::mutex> guard(lock_);
  return listings_;
}

uint64_t DirectoryServer::Generation() const {
  std::lock_guard<std::mutex> guard(lock_);
  return generation_;
}

std::vector<DirectoryExchange> DirectoryServer::Exchanges() const {
  std::lock_guard<std::mutex> guard(lock_);
  return exchanges_;
}

DirectoryExchange DirectoryServer::Take(const std::vector<std::string>& frames) {
  // Judge takes lock_ itself, and a std::mutex cannot be locked twice by one thread, so the lock
  // for the record comes after it.
  DirectoryExchange exchange = Judge(frames);
  std::lock_guard<std::mutex> guard(lock_);
  exchanges_.push_back(exchange);
  return exchange;
}

DirectoryExchange DirectoryServer::Judge(const std::vector<std::string>& frames) {
  DirectoryExchange exchange;
  exchange.frames = frames.size();
  std::string command, card, why;
  if (frames.empty() || !FrameText(frames[0], command)) return Refused(exchange, "no command text");
  exchange.command = XmlGetValue(command, "Command");
  const bool insert = exchange.command == "InsertResource";
  if (!insert && exchange.command != "UpdateUploadDate") return Refused(exchange, "unknown command");
  // The command and the card make two frames; InsertResource adds the listing as a third.
  if (frames.size() != (insert ? 3u : 2u)) return Refused(exchange, std::to_string(frames.size()) + " frames");
  if (!FrameText(frames[1], card)) return Refused(exchange, "no card text");
  const std::optional<DevnetAccount> user = AccountOfCard(accounts_, card, clock_, why);
  if (!user) return Refused(exchange, why);
  // Set only after the card has opened, so earlier refusals are recorded with user 0.
  exchange.uid = user->uid;
  const int64_t now = clock_.WallSeconds();
  const std::string who = "user " + std::to_string(user->uid);

  if (!insert) {
    // Held from the lookup through Save, so no upload can replace the listing between dating it
    // and writing it.
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = listings_.find(user->uid);
    if (found == listings_.end()) return Refused(exchange, "no listing of " + who);
    // The upload time stays, and so does the generation, because the content has not changed.
    found->second.dated = now;
    Save(user->uid, found->second);
    exchange.accepted = true;
    exchange.summary = "listing of " + who + " dated";
    return exchange;
  }
  std::string site;
  DirectoryListing listing;
  // Done without the lock, as inflating and parsing use only local data. The stored listing is not
  // touched until both have succeeded.
  if (!InflateListingPayload(frames[2], kMaxListingBytes, site, why) || !ParseSiteText(site, listing, why)) {
    return Refused(exchange, why);
  }
  listing.uploaded = now;
  listing.dated = now;
  exchange.accepted = true;
  exchange.summary = "listing of " + who + " stored: " + std::to_string(listing.entries) + " entries, " +
                     std::to_string(listing.total) + " bytes";
  std::lock_guard<std::mutex> guard(lock_);
  // Must come before the move below, which empties listing.
  Save(user->uid, listing);
  listings_[user->uid] = std::move(listing);
  ++generation_;
  return exchange;
}

void DirectoryServer::Serve(NetSocket& client) {
  const std::string peer = NetAddress::ToText(client.GetPeerName());
  // The client closes the connection after its last frame.
  std::vector<std::string> frames;
  while (frames.size() < kMaxFrames) {
    std::unique_ptr<char[]> buffer;
    const int length = ReadFrame(client, buffer);
    // A closed connection, a failed read and an empty frame all end the collecting; what has
    // arrived by then is judged.
    if (length <= 0) break;
    frames.emplace_back(buffer.get(), static_cast<size_t>(length));
  }
  const DirectoryExchange exchange = Take(frames);
  DevnetLog(Name(), (exchange.command.empty() ? std::string("?") : exchange.command) + " from " + peer + " (" +
                        std::to_string(exchange.frames) + " frames) -> " + exchange.summary);
  // A client that closed whole does not read it; one that closed only its sending side does.
  const std::string answer = exchange.accepted ? XmlMakeElement("Success", "")
                                               : XmlMakeElement("Err", exchange.summary.substr(sizeof "refused: " - 1));
  // The extra byte sends the terminating zero, the same text form that FrameText asks of the
  // client.
  WriteFrame(client, answer.c_str(), static_cast<uint32_t>(answer.size() + 1));
}
