/*
 * Each operation builds one request text from tagged elements, with the common head first, and
 * gives it to Exchange together with a set of console choices. Exchange connects, sends, reads the
 * answer, closes the socket and turns the result into a boolean, so the operations differ only in
 * their elements and in what they print. No state passes from one call to the next, and the
 * operations can be called in any order. GetURL also takes the list out of its answer, while
 * ReadSeedInfo parses a given text without any network work.
 */
#include "service/node/m_peer2_seed_svr.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/foundation/config_store.h"
#include "service/node/server_exchange.h"

using namespace svcxml;

namespace {

constexpr int kExtraAnswerReads = 20;

}  // namespace

// How an operation talks on the console.
struct MPeer2SeedSvr::Operation {
  // The calls below fill these fields by position, so swapping two of the booleans would still
  // compile and change what gets printed.
  const char* opening;   // null: no opening line
  bool connectLine;      // "无法连接种子服务器" when the connection fails
  bool longTimeoutLine;  // the time-out line with its trail of dots
  bool printsRefusal;    // the "Err" value goes to the console
};

// The user id and card are read at each call, so a request built after an account change carries
// the new ones.
std::string MPeer2SeedSvr::RequestHead(const std::string& cmd) {
  return XmlMakeElement("Cmd", cmd) + XmlMakeElement("PublishUID", FormatUInt(config_.GetInt("UID"))) +
         XmlMakeElement("Card", config_.GetString("Card"));
}

bool MPeer2SeedSvr::Exchange(const Operation& op, const std::string& request, std::string& answer) {
  if (op.opening) LogPrintf("%s", op.opening);
  const std::string host = config_.GetString("SeedSvr");
  const uint16_t port = static_cast<uint16_t>(config_.GetInt("SeedSvrPort"));
  NetSocket socket(clock_);
  if (!socket.CreateTcp()) {
    // The same text for every operation.
    LogPrintf("%s", GBK("MPeer2SeedSvr::NewSeed():创建本地Socket失败...").c_str());
    return false;
  }
  if (!ConnectToServer(socket, host, port)) {
    if (op.connectLine) LogPrintf("%s", GBK("无法连接种子服务器").c_str());
    return false;
  }
  if (!SendRequestText(socket, request)) {
    LogPrintf("MPeer2SeedSvr: the request could not be sent to the seed server");
    socket.Close();
    return false;
  }
  if (!ReadAnswerText(socket, answer, kExtraAnswerReads)) {
    // Every failed read is reported as a time-out, whatever its cause; the flag picks only the
    // number of dots.
    LogPrintf("%s", op.longTimeoutLine ? GBK("接收服务器数据超时........").c_str() : GBK("接收服务器数据超时").c_str());
    socket.Close();
    return false;
  }
  socket.Close();
  // A refusal returns false even when nothing is printed. Its text comes from the server, so it
  // passes through QuoteForLog before it reaches the console.
  if (XmlFindElement(answer, "Err")) {
    if (op.printsRefusal) LogLine(QuoteForLog(XmlGetValue(answer, "Err")));
    return false;
  }
  return true;
}

bool MPeer2SeedSvr::NewSeed(const SeedRecord& seed) {
  const std::string request = RequestHead("NewSeed") + XmlMakeElement("FileName", seed.FileName) +
                              XmlMakeElement("FileSize", seed.FileSize) + XmlMakeElement("MD5", seed.MD5) +
                              XmlMakeElement("URLS", seed.URLS) + XmlMakeElement("Describe", seed.Describe) +
                              XmlMakeElement("Directory", seed.directory ? "Yes" : "No");
  std::string answer;
  // A failed connection and a refusal print nothing here, so the caller learns of them only from
  // the false result.
  return Exchange({nullptr, false, true, false}, request, answer);
}

// The one operation that prints the server's refusal text.
bool MPeer2SeedSvr::DelSeed(const std::string& seedNum) {
  std::string answer;
  return Exchange({"Begin to delete a seed .....", true, true, true},
                  RequestHead("DelSeed") + XmlMakeElement("SeedNum", seedNum), answer);
}

bool MPeer2SeedSvr::MoveHot(const std::string& seedNum) {
  std::string answer;
  return Exchange({"Begin to move a normal seed to a hot seed .....", true, false, false},
                  RequestHead("MoveHot") + XmlMakeElement("SeedNum", seedNum), answer);
}

// The seed is named by file name and MD5 together, not by the seed number that DelSeed and MoveHot
// use.
bool MPeer2SeedSvr::AddURL(const std::string& fileName, const std::string& md5, const std::string& url) {
  std::string answer;
  return Exchange({"Begin to insert a url to a seed .....", true, false, false},
                  RequestHead("AddURL") + XmlMakeElement("FileName", fileName) + XmlMakeElement("MD5", md5) +
                      XmlMakeElement("URL", url),
                  answer);
}

bool MPeer2SeedSvr::DeleteURL(const std::string& fileName, const std::string& md5, const std::string& url) {
  std::string answer;
  return Exchange({"Begin to delete a url from a seed .....", true, false, false},
                  RequestHead("DeleteURL") + XmlMakeElement("FileName", fileName) + XmlMakeElement("MD5", md5) +
                      XmlMakeElement("URL", url),
                  answer);
}

// On failure urls is left untouched. It is not cleared on success either: a vector that holds two
// entries and receives three ends with five.
bool MPeer2SeedSvr::GetURL(const std::string& fileName, const std::string& md5, std::vector<std::string>& urls) {
  std::string answer;
  if (!Exchange({"Begin to get urls in a seed .....", true, false, false},
                RequestHead("GetURL") + XmlMakeElement("FileName", fileName) + XmlMakeElement("MD5", md5), answer)) {
    return false;
  }
  const std::vector<std::string> listed = SeedUrlsOf(answer);
  urls.insert(urls.end(), listed.begin(), listed.end());
  return true;
}

// The tag names of the children are ignored and duplicates stay. Without children the result is
// empty, and GetURL then still returns true.
std::vector<std::string> SeedUrlsOf(const std::string& answer) {
  const std::string children = XmlGetValue(answer, "URLs");
  std::vector<std::string> urls;
  std::string tag;
  std::string value;
  // The scan position must outlive each round of the loop, because the next child is looked for
  // from there.
  size_t pos = 0;
  while (XmlSplitChildren(children, tag, value, pos)) urls.push_back(value);
  return urls;
}

// Every output is overwritten, and the result does not tell whether a field was present, so the
// caller has to check the strings. Only the exact text "Yes", as NewSeed writes it, sets
// directory.
bool MPeer2SeedSvr::ReadSeedInfo(const std::string& text, std::string& publishUid, std::string& fileName,
                                 std::string& md5, std::string& fileSize, bool& directory, std::string& describe) {
  publishUid = XmlGetValue(text, "PublishUID");
  fileName = XmlGetValue(text, "FileName");
  md5 = XmlGetValue(text, "MD5");
  fileSize = XmlGetValue(text, "FileSize");
  directory = XmlGetValue(text, "Directory") == "Yes";
  describe = XmlGetValue(text, "Describe");
  return true;
}
