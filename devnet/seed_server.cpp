/*
 * Answers seed requests, one per connection, against a list of seeds held in memory. Serve reads
 * the framed text, records it and passes it to Answer, whose result goes back in a frame while its
 * summary goes to the log. Answer checks the card first, then the claimed publisher, then the
 * administrator right where a command needs it, and only then looks at the seeds. Serve and Answer
 * each take the same lock in turn, and both FindLocked lookups rely on their caller holding it.
 */
#include "devnet/seed_server.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/card_check.h"
#include "devnet/devnet_log.h"
#include "service/messages/length_frame.h"

using namespace svcxml;

namespace {

// The client sees only the error text; the exact reason goes into summary and so to the log.
std::string Refuse(const std::string& cmd, const std::string& error, std::string& summary, const std::string& why) {
  summary = "refused: " + why;
  return XmlMakeElement("Cmd", cmd) + XmlMakeElement("Err", error);
}

std::string Done(const std::string& cmd, const std::string& elements = "") {
  return XmlMakeElement("Cmd", cmd) + elements + XmlMakeElement("Success", "");
}

// The source URLs of a new seed: separated by "&&".
std::vector<std::string> SplitUrls(const std::string& text) {
  std::vector<std::string> urls;
  // For "a&&b" the first round takes "a" and moves start to 3, the second takes "b" and stops.
  // Empty pieces are dropped, so "a&&" gives one URL and an empty text none. A URL named twice is
  // kept twice.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = text.find("&&", start);
    const std::string url = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!url.empty()) urls.push_back(url);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return urls;
}

}  // namespace

void SeedServer::AddAdministrator(uint32_t uid) {
  std::lock_guard<std::mutex> guard(lock_);
  administrators_.insert(uid);
}

std::vector<DevnetSeed> SeedServer::Seeds() const {
  std::lock_guard<std::mutex> guard(lock_);
  return seeds_;
}

std::vector<std::string> SeedServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

// The pointer leads into the seeds vector: it holds only under the lock and until a seed is added
// or erased.
DevnetSeed* SeedServer::FindLocked(const std::string& fileName, const std::string& md5) {
  for (DevnetSeed& seed : seeds_) {
    if (seed.fileName == fileName && seed.md5 == md5) return &seed;
  }
  return nullptr;
}

DevnetSeed* SeedServer::FindLocked(const std::string& numberText) {
  // Digits only, so an empty number or one with a sign or a blank finds no seed instead of
  // reaching the conversion.
  if (numberText.empty() || numberText.find_first_not_of("0123456789") != std::string::npos) return nullptr;
  const uint32_t number = StringToUInt(numberText);
  for (DevnetSeed& seed : seeds_) {
    if (seed.number == number) return &seed;
  }
  return nullptr;
}

std::string SeedServer::Answer(const std::string& request, std::string& summary) {
  const std::string cmd = XmlGetValue(request, "Cmd");
  std::string why;
  // The card decides who the user is; the request's own claim is merely compared with it below.
  const std::optional<DevnetAccount> user = AccountOfCard(accounts_, XmlGetValue(request, "Card"), clock_, why);
  if (!user) return Refuse(cmd, GBK("身份验证失败"), summary, why);
  // Compared as text, so "007" does not pass for user 7.
  if (XmlGetValue(request, "PublishUID") != std::to_string(user->uid)) {
    return Refuse(cmd, GBK("身份验证失败"), summary, "PublishUID is not the card's user " + std::to_string(user->uid));
  }
  // Held until the answer is built, because the seed pointers below lead into the shared vector.
  // The mutex is not recursive: a caller must not hold it.
  std::lock_guard<std::mutex> guard(lock_);
  const bool administrator = administrators_.count(user->uid) != 0;
  const std::string who = "user " + std::to_string(user->uid);
  if (cmd == "NewSeed" || cmd == "DelSeed" || cmd == "MoveHot") {
    if (!administrator)
      return Refuse(cmd, GBK("没有管理员权限"), summary, cmd + " from non-administrator " + std::to_string(user->uid));
  }
  if (cmd == "NewSeed") {
    DevnetSeed seed;
    seed.publisher = user->uid;
    seed.fileName = XmlGetValue(request, "FileName");
    seed.fileSize = XmlGetValue(request, "FileSize");
    seed.md5 = XmlGetValue(request, "MD5");
    seed.describe = XmlGetValue(request, "Describe");
    seed.directory = XmlGetValue(request, "Directory") == "Yes";
    seed.urls = SplitUrls(XmlGetValue(request, "URLS"));
    if (seed.fileName.empty() || seed.md5.empty())
      return Refuse(cmd, GBK("种子信息不完整"), summary, "incomplete seed");
    // File name and MD5 together identify a seed, so the same name with another MD5 makes a new
    // one.
    if (FindLocked(seed.fileName, seed.md5)) return Refuse(cmd, GBK("种子已存在"), summary, "seed exists");
    // Taken after the checks, so a refused request uses up no number; deleting a seed does not
    // free its number either.
    seed.number = nextNumber_++;
    seeds_.push_back(seed);
    summary = "seed " + std::to_string(seed.number) + " created by " + who;
    return Done(cmd, XmlMakeElement("SeedNum", std::to_string(seed.number)));
  }
  if (cmd == "DelSeed" || cmd == "MoveHot") {
    DevnetSeed* seed = FindLocked(XmlGetValue(request, "SeedNum"));
    if (!seed) return Refuse(cmd, GBK("种子不存在"), summary, "no such seed");
    // Written before the erase, while the seed can still be read.
    summary = "seed " + std::to_string(seed->number) + (cmd == "DelSeed" ? " deleted" : " made hot") + " by " + who;
    if (cmd == "MoveHot") {
      seed->hot = true;
    } else {
      // A copy, because remove_if moves later seeds over the one the pointer leads to, which would
      // change the number during the comparison.
      const uint32_t number = seed->number;
      seeds_.erase(
          std::remove_if(seeds_.begin(), seeds_.end(), [number](const DevnetSeed& s) { return s.number == number; }),
          seeds_.end());
    }
    return Done(cmd);
  }
  if (cmd == "AddURL" || cmd == "DeleteURL" || cmd == "GetURL") {
    DevnetSeed* seed = FindLocked(XmlGetValue(request, "FileName"), XmlGetValue(request, "MD5"));
    if (!seed) return Refuse(cmd, GBK("种子不存在"), summary, "no such seed");
    if (cmd == "GetURL") {
      std::string children;
      // The element names count from 1: two URLs give URL1 and URL2. Deleting the first makes the
      // second URL1 in the next answer.
      for (size_t i = 0; i < seed->urls.size(); ++i)
        children += XmlMakeElement("URL" + std::to_string(i + 1), seed->urls[i]);
      summary = std::to_string(seed->urls.size()) + " URL(s) of seed " + std::to_string(seed->number);
      return XmlMakeElement("Cmd", cmd) + XmlMakeElement("URLs", children);
    }
    const std::string url = XmlGetValue(request, "URL");
    if (url.empty() || url.find('<') != std::string::npos) return Refuse(cmd, GBK("地址不合法"), summary, "bad URL");
    auto at = std::find(seed->urls.begin(), seed->urls.end(), url);
    // Adding a URL already there, or deleting one that is not, changes nothing and is still
    // answered as done.
    if (cmd == "AddURL" && at == seed->urls.end()) seed->urls.push_back(url);
    if (cmd == "DeleteURL" && at != seed->urls.end()) seed->urls.erase(at);
    summary = cmd + " on seed " + std::to_string(seed->number) + " by " + who;
    return Done(cmd);
  }
  return Refuse(cmd, "unknown command", summary, "unknown command");
}

void SeedServer::Serve(NetSocket& client) {
  const std::string peer = NetAddress::ToText(client.GetPeerName());
  std::string request;
  if (!ReadRequestFrame(client, request)) return;
  {
    // The inner block frees the lock before Answer takes it again; holding it across the call
    // would block this thread on itself.
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(request);
  }
  std::string summary;
  const std::string answer = Answer(request, summary);
  // The extra byte sends the terminating null along with the text.
  WriteFrame(client, answer.c_str(), static_cast<uint32_t>(answer.size() + 1));
  const std::string cmd = XmlGetValue(request, "Cmd");
  DevnetLog(Name(), (cmd.empty() ? std::string("?") : cmd) + " from " + peer + " -> " + summary);
}
