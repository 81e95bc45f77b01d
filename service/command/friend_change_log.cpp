/*
 * Keeps the log of friend changes as tagged entries, turns it into plain lines for upload and cuts
 * off what an upload has confirmed. EntryLine makes the lines for both the upload and the later
 * comparison, so the two texts match byte for byte.
 */
#include "service/command/friend_change_log.h"

#include <vector>

#include "common/tagged_text.h"

using namespace svcxml;

namespace {

const char kAdding[] = "adding";
const char kDeling[] = "deling";

// The sign follows the first child only: an adding entry with time 100 and uid 7 gives "100+7" and
// a line break. An entry without children gives no line.
std::string EntryLine(const std::string& tag, const std::string& entry) {
  std::string line;
  std::string childTag;
  std::string value;
  bool first = true;
  for (size_t pos = 0; XmlSplitChildren(entry, childTag, value, pos);) {
    line += value;
    if (first) {
      if (tag == kAdding) line += '+';
      if (tag == kDeling) line += '-';
      first = false;
    }
  }
  if (!first) line += "\r\n";
  return line;
}

}  // namespace

std::string MakeFriendsLogEntry(FriendChange change, int64_t time, const std::string& uidText) {
  return XmlMakeElement(change == FriendChange::kAdding ? kAdding : kDeling,
                        XmlMakeElement("time", std::to_string(time)) + XmlMakeElement("uid", uidText));
}

std::string FriendsLogUploadText(const std::string& log) {
  std::string text;
  std::string tag;
  std::string entry;
  for (size_t pos = 0; XmlSplitChildren(log, tag, entry, pos);) text += EntryLine(tag, entry);
  return text;
}

std::string RemoveConfirmedEntries(const std::string& log, const std::string& confirmedUpload) {
  // The lines of the entries and where each entry ends in the log.
  std::string lines;
  std::vector<size_t> linesEnd;
  std::vector<size_t> entryEnd;
  std::string tag;
  std::string entry;
  for (size_t pos = 0; XmlSplitChildren(log, tag, entry, pos);) {
    lines += EntryLine(tag, entry);
    linesEnd.push_back(lines.size());
    entryEnd.push_back(pos);
  }
  // Looks for the longest run of entries from the log's start whose lines end the confirmed text.
  // If two entries were uploaded and a third came later, k = 3 fails, k = 2 matches and the third
  // stays.
  for (size_t k = linesEnd.size(); k > 0; --k) {
    const size_t length = linesEnd[k - 1];
    // An empty run would match any upload, so it is passed over.
    if (length == 0 || length > confirmedUpload.size()) continue;
    if (confirmedUpload.compare(confirmedUpload.size() - length, length, lines, 0, length) != 0) continue;
    size_t rest = entryEnd[k - 1];
    while (rest < log.size() && (log[rest] == '\n' || log[rest] == '\r')) ++rest;
    return log.substr(rest);
  }
  return log;
}
