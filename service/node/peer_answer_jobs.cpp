// The two peer requests that read the shares: a folder listing (ReqDir), sent in parts of whole
// entries half a second apart, and a file's quick digest (ReqFileMd5). Each kind runs on a small
// pool of its own, never on a worker; listings take their turns through the listing scheduler, and
// one refused a turn gets the busy answer. An answer goes back the way its request came: straight
// to the datagram's source, or through the heartbeat server when the server relayed the request.

#include <cstdio>
#include <vector>

#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/node/peer_handlers.h"

using namespace svcxml;

namespace {

// The formats are GBK texts with one "%s"; they are filled in here rather than handed to printf.
void PrintLine(const std::string& format, const std::string& value) {
  std::string text = format;
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  LogCountedWrite(text);
}

// The one part a missing folder gets, also the answer to a refused path.
std::string NoSuchDirPart() { return XmlMakeElement("RESULT", "NOSUCHDIR") + XmlMakeElement("BadFileNum", "0"); }

// The SID of the busy answer to a request's SID, or "" when the request's cannot carry the busy
// bit (not a plain decimal number below it): that asker is not told.
std::string BusySid(const std::string& sid) {
  const uint32_t value = StringToUInt(sid);
  if (sid.empty() || UIntToString(value) != sid || (value & answerword::kListingBusySidBit) != 0) return {};
  return UIntToString(value | answerword::kListingBusySidBit);
}

// The head of every AckDir to the request, with the SID given and the number of parts.
std::string ListingHead(const DirRequest& job, const std::string& sid, size_t parts) {
  return XmlMakeElement("SID", sid) + XmlMakeElement("Recursive", job.recursive ? "1" : "0") +
         XmlMakeElement("LocalPath", job.localPath) + XmlMakeElement("Path", job.path) +
         XmlMakeElement("Total", UIntToString(static_cast<uint32_t>(parts))) + "<DirList>";
}

// Sends an answer back the way its request came: to the address it came from, in the form of the
// request's datagram (version), or through the heartbeat server when the request was relayed; the
// console line (directLine or relayedLine, each with one "%s" for the address) says which.
void AnswerBack(PeerDirectory& directory, OutgoingMessage answer, const NetAddress& address, uint8_t version,
                const std::string& directLine, const std::string& relayedLine) {
  const std::string addressText = NetAddress::ToDottedText(address);
  if (address.HostIp() != 0) {
    PrintLine(directLine, addressText);
    answer.address = address;
    answer.version = version;
  } else {
    PrintLine(relayedLine, addressText);
    answer.relay = true;
  }
  directory.SendToUser(std::move(answer));
}

}  // namespace

bool PeerHandlers::SubmitListing(const DirRequest& job) {
  switch (listingTurns_.Submit(job)) {
    case ListingScheduler::Admission::kStarted:
    case ListingScheduler::Admission::kQueued:
      return true;
    case ListingScheduler::Admission::kReplaced:
      LogDebug("listing of %s for %u asked again: the waiting request is replaced \r\n",
               QuoteCutForLog(job.path).c_str(), job.requester);
      return true;
    case ListingScheduler::Admission::kStopped:
      return false;
    case ListingScheduler::Admission::kFull:
      LogCountedPrintf("listing pool full, %u told busy", job.requester);
      break;
    case ListingScheduler::Admission::kOverShare:
      LogCountedPrintf("listing share full, %u told busy", job.requester);
      break;
  }
  AnswerBusy(job);
  return false;
}

bool PeerHandlers::SubmitDigest(const Md5Request& job) {
  if (digests_.Submit([this, job] { AnswerMd5Request(job); })) return true;
  LogCountedPrintf("digest pool full, request dropped");
  return false;
}

void PeerHandlers::AnswerBusy(const DirRequest& job) {
  const std::string sid = BusySid(job.sid);
  if (sid.empty()) return;
  OutgoingMessage answer;
  answer.toUid = job.requester;
  answer.content = ListingHead(job, sid, 1) + XmlMakeElement("RESULT", answerword::kListingBusy) +
                   XmlMakeElement("BadFileNum", "0") + "</DirList>";
  answer.msgType = "AckDir";
  AnswerBack(directory_, std::move(answer), job.address, job.version, GBK("点对点发送目录 %s\n"),
             GBK("通过心跳转发目录 %s\n"));
}

std::vector<std::string> PeerHandlers::AnswerDirRequest(const DirRequest& job) {
  LogCountedPrintf(GBK("%u 请求目录 %s\n").c_str(), job.requester, QuoteCutForLog(job.path).c_str());
  // A path that leaves the shares is answered as a missing folder, without a look at the disk.
  std::vector<std::string> parts;
  if (job.refused || !links_.shares.IsSharedPath(job.path)) {
    parts.push_back(NoSuchDirPart());
  } else {
    links_.shares.MakeDirListMessage(job.path, parts);
  }
  const std::string head = ListingHead(job, job.sid, parts.size());
  for (std::string& part : parts) part = head + part + "</DirList>";
  return parts;
}

void PeerHandlers::SendDirAnswer(const DirRequest& job, const std::string& text) {
  OutgoingMessage answer;
  answer.toUid = job.requester;
  answer.content = text;
  answer.msgType = "AckDir";
  AnswerBack(directory_, std::move(answer), job.address, job.version, GBK("点对点发送目录 %s\n"),
             GBK("通过心跳转发目录 %s\n"));
}

void PeerHandlers::AnswerMd5Request(const Md5Request& job) {
  // A path outside the shares (or not starting with "/") gets the empty digest, as an unreadable
  // file does.
  const bool shared = !job.refused && links_.shares.IsSharedPath(job.path);
  const std::string digest = shared ? links_.shares.FileDigest(job.path) : std::string();
  OutgoingMessage answer;
  answer.toUid = job.requester;
  answer.content =
      XmlMakeElement("SID", job.sid) + XmlMakeElement("Path", job.path) + XmlMakeElement("FileMd5", digest);
  answer.msgType = "AckFileMd5";
  AnswerBack(directory_, std::move(answer), job.address, job.version, GBK("点对点发送文件MD5 %s\n"),
             GBK("心跳转发文件MD5 %s\n"));
}
