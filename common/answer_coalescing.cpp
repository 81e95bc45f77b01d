/*
 * Decides which answers may stand for one another and builds the one that remains.
 * AnswerCoalescingKey makes a key from an answer's command word and, for some words, a request id
 * or a path; CoalesceAnswers then takes two answers of one key. The newer text wins outright
 * except for download states, which are merged task by task through string views into both texts.
 */
#include "common/answer_coalescing.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/answer_words.h"
#include "common/tagged_text.h"

namespace {

using std::string_view;
constexpr size_t npos = std::string::npos;

constexpr char kStatesOpen[] = "<DSTATES>";
constexpr char kStatesClose[] = "</DSTATES>";
constexpr char kStatesEmpty[] = "<DSTATES/>";
constexpr char kStateOpen[] = "<ONESTATE>";
constexpr char kStateClose[] = "</ONESTATE>";

// The value of the first element tag in text, read as the bridge reads it: from the first open
// tag to the first close tag after it.
string_view FirstValue(string_view text, string_view tag) {
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  const size_t start = text.find(open);
  if (start == npos) return {};
  const size_t from = start + open.size();
  const size_t end = text.find(close, from);
  return end == npos ? string_view() : text.substr(from, end - from);
}

// Where the states of a DOWNLOADSTATE answer lie: the whole element (from its open tag to the
// end of its line) and its value.
struct StatesElement {
  size_t begin = npos;
  size_t end = npos;
  string_view value;
};

StatesElement FindStates(const std::string& answer) {
  StatesElement found;
  const size_t empty = answer.find(kStatesEmpty);
  const size_t open = answer.find(kStatesOpen);
  // Whichever form comes first counts. An open tag without its close tag leaves both positions at
  // npos, which the merge takes as no element.
  if (open != npos && (empty == npos || open < empty)) {
    // sizeof counts the literal's terminating zero, hence the minus one: 10 - 1 = 9 for the
    // nine-character open tag.
    const size_t from = open + sizeof kStatesOpen - 1;
    const size_t close = answer.find(kStatesClose, from);
    if (close == npos) return found;
    found.begin = open;
    found.end = close + sizeof kStatesClose - 1;
    found.value = string_view(answer).substr(from, close - from);
  } else if (empty != npos) {
    found.begin = empty;
    found.end = empty + sizeof kStatesEmpty - 1;
  } else {
    return found;
  }
  if (found.end < answer.size() && answer[found.end] == '\n') ++found.end;
  return found;
}

// The task states of a DSTATES value, each with the line break after it.
std::vector<string_view> TaskStates(string_view states) {
  std::vector<string_view> tasks;
  for (size_t at = states.find(kStateOpen); at != npos; at = states.find(kStateOpen, at)) {
    const size_t close = states.find(kStateClose, at);
    // A state cut off before its close tag ends the scan; the complete ones before it are kept.
    if (close == npos) break;
    size_t end = close + sizeof kStateClose - 1;
    if (end < states.size() && states[end] == '\n') ++end;
    tasks.push_back(states.substr(at, end - at));
    at = end;
  }
  return tasks;
}

string_view TaskPath(string_view state) { return FirstValue(state, answerfield::kLocalPath); }

// older's states of the tasks newer leaves out, then newer's.
std::string MergeDownloadStates(const std::string& older, std::string newer) {
  const StatesElement olderStates = FindStates(older);
  const StatesElement newerStates = FindStates(newer);
  // Unless both sides have a states element there is nothing to merge, and newer stands alone.
  if (olderStates.begin == npos || newerStates.begin == npos) return newer;
  const std::vector<string_view> newerTasks = TaskStates(newerStates.value);
  // The set holds views into newer, so newer must stay unchanged until the result is built.
  std::unordered_set<string_view> newerPaths;
  newerPaths.reserve(newerTasks.size());
  for (string_view task : newerTasks) newerPaths.insert(TaskPath(task));
  std::string merged;
  merged.reserve(olderStates.value.size() + newerStates.value.size());
  for (string_view task : TaskStates(olderStates.value)) {
    // With older tasks A and B and newer tasks B and C, the result is A from older, then B and C
    // from newer.
    if (newerPaths.count(TaskPath(task)) == 0) merged += task;
  }
  merged += newerStates.value;
  return newer.substr(0, newerStates.begin) + taggedtext::MakeElement("DSTATES", merged) +
         newer.substr(newerStates.end);
}

}  // namespace

std::string AnswerCoalescingKey(const std::string& answer) {
  const string_view word = FirstValue(answer, answerfield::kCmd);
  if (word == answerword::kDownloadState) return std::string(word);
  // A status for id 7 gets the word, a line break and 7 as its key, so answers to different
  // requests stay apart.
  if (word == answerword::kSelfStatus || word == answerword::kFtpStatus || word == answerword::kQueueStatus)
    return std::string(word) + "\n" + std::string(FirstValue(answer, answerfield::kSid));
  if (word == answerword::kTaskOver)
    return std::string(word) + "\n" + std::string(FirstValue(answer, answerfield::kLocalPath));
  return {};
}

std::string CoalesceAnswers(const std::string& older, std::string newer) {
  if (FirstValue(newer, answerfield::kCmd) == answerword::kDownloadState)
    return MergeDownloadStates(older, std::move(newer));
  return newer;
}
