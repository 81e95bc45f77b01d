/*
 * Learns weighted words from history texts and scores file names with them. LoadDictionaries has
 * to run before Learn, which cuts a text at backslashes, then into runs of one character class,
 * and adds weight for the dictionary words in them. Score cuts names into runs the same way but
 * looks them up in the learnt weights, not in the dictionaries. The dictionaries can therefore be
 * cleared once learning is done. The class has no lock of its own.
 */
#include "history/interest_model.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <thread>

#include "common/text_codec.h"
#include "history/text_lines.h"
#include "platform/file_system.h"

namespace {

// Passed on as plain int, so the header can declare LearnRun without knowing this enum.
enum RunClass { kLatin, kDigit, kDoubleByte, kOther };

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

bool IsLatin(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Cuts text into runs of one class; a byte of 0x80 or more takes the byte after it along, and
// every "other" byte is a run of its own.
void SplitCharClasses(const std::string& text, const std::function<void(const std::string&, int)>& onRun) {
  std::string run;
  int runClass = kOther;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int cls = kOther;
    size_t width = 1;
    if (IsLatin(c)) {
      cls = kLatin;
    } else if (c >= '0' && c <= '9') {
      cls = kDigit;
    } else if (c >= 0x80) {
      cls = kDoubleByte;
      // The second byte of a pair may look like a letter or a backslash, so it must not be
      // classified by itself. A lone high byte at the end of the text is taken alone.
      width = i + 1 < text.size() ? 2 : 1;
    }
    // "mp3--" gives the runs "mp", "3", "-" and "-": a change of class ends a run, and an "other"
    // byte ends even a run of its own class.
    if (!run.empty() && (cls != runClass || cls == kOther)) {
      onRun(run, runClass);
      run.clear();
    }
    runClass = cls;
    run.append(text, i, width);
    i += width;
  }
  if (!run.empty()) onRun(run, runClass);
}

// Backward maximum matching: from the end of the run, the longest candidate (two characters or
// more) that isMatch accepts is taken, then the text before it is searched the same way.
void SegmentRun(const std::string& run, const std::function<bool(const std::string&)>& isMatch,
                const std::function<void()>& beforeCandidate) {
  // Positions are in bytes, two to a character. For the characters ABC the candidates are ABC,
  // then BC; if BC matches, end becomes 2 and the single A is passed over. If BC fails too, C is
  // given up and AB is tried next.
  size_t end = run.size();
  size_t start = 0;
  while (end > 0) {
    beforeCandidate();
    if (end - start > 2) {
      // isMatch may have side effects, as in LearnRun, where accepting a candidate also adds its
      // weight; it must be called once per candidate.
      if (isMatch(run.substr(start, end - start))) {
        end = start;
        start = 0;
      } else {
        start += 2;
      }
    } else {
      // Only one character is left before end, and it is never a word, so it is skipped and the
      // search starts again from the front.
      end = start;
      start = 0;
    }
  }
}

// Cuts at every "\" that is a character of its own (not the second byte of a GBK character).
template <class OnPiece>
void SplitAtBackslashes(const std::string& text, OnPiece onPiece) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      ++i;
    } else if (text[i] == '\\') {
      onPiece(text.substr(from, i - from));
      from = i + 1;
    }
  }
  // The text after the last backslash is handed over even when it is empty.
  onPiece(text.substr(from));
}

void LoadWords(const std::string& path, const TextCodec& codec, std::set<std::string>& words, bool pauseEveryTenth) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return;
  size_t count = 0;
  ForEachLine(bytes, [&](std::string_view line) {
    std::string word = codec.Decode(std::string(line));
    // The sets drop duplicates, so a word found in both "res0" and "res1" counts once.
    if (!word.empty()) words.insert(std::move(word));
    if (pauseEveryTenth && ++count % 10 == 0) Pause();
    return true;
  });
}

}  // namespace

int32_t SaturatingAdd(int32_t a, int32_t b) {
  // The sum is made in 64 bits, where two 32-bit numbers cannot overflow: 2147483647 + 1 is seen
  // as too large and held at 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

void InterestModel::LoadDictionaries(const std::string& folder, const TextCodec& codec) {
  LoadWords(folder + "res0", codec, doubleByteWords_, true);
  LoadWords(folder + "res1", codec, doubleByteWords_, false);
  LoadWords(folder + "res2", codec, latinWords_, true);
}

void InterestModel::ClearDictionaries() {
  doubleByteWords_.clear();
  latinWords_.clear();
}

void InterestModel::AddWeight(const std::string& word, int32_t addition) {
  // A word not seen before starts at weight 0.
  int32_t& weight = weights_[word];
  weight = SaturatingAdd(weight, addition);
}

void InterestModel::Learn(const std::string& text, int32_t addition) {
  SplitAtBackslashes(text, [&](const std::string& piece) {
    SplitCharClasses(piece, [&](const std::string& run, int cls) { LearnRun(run, cls, addition); });
    Pause();
  });
  Pause();
}

void InterestModel::LearnRun(const std::string& run, int runClass, int32_t addition) {
  // A Latin run must equal a dictionary word as a whole, letter case included; nothing is searched
  // inside it. Runs of digits and other bytes teach nothing.
  if (runClass == kLatin && run.size() >= 2 && latinWords_.count(run) != 0) {
    AddWeight(run, addition);
    Pause();
    Pause();
  } else if (runClass == kDoubleByte) {
    SegmentRun(
        run,
        [&](const std::string& candidate) {
          if (doubleByteWords_.count(candidate) == 0) return false;
          AddWeight(candidate, addition);
          return true;
        },
        Pause);
    Pause();
  }
}

int32_t InterestModel::Score(const std::string& fileName, std::map<std::string, int32_t>& matched) const {
  int32_t score = 0;
  // A word found twice counts twice: with weight 30 it adds 60 to the score and 60 to its entry in
  // matched. Entries from earlier calls are added to, not replaced.
  auto scoreWord = [&](const std::string& word) {
    auto it = weights_.find(word);
    if (it == weights_.end()) return false;
    score = SaturatingAdd(score, it->second);
    int32_t& seen = matched[word];
    seen = SaturatingAdd(seen, it->second);
    return true;
  };
  size_t from = 0;
  // The "<=" lets the piece after a final "/" through as an empty one; from then becomes size + 1
  // and the loop ends.
  while (from <= fileName.size()) {
    size_t slash = fileName.find('/', from);
    if (slash == std::string::npos) slash = fileName.size();
    SplitCharClasses(fileName.substr(from, slash - from), [&](const std::string& run, int cls) {
      if (cls == kLatin) {
        scoreWord(run);
      } else if (cls == kDoubleByte) {
        // Scoring runs without the pauses that learning makes.
        SegmentRun(run, scoreWord, [] {});
      }
    });
    from = slash + 1;
  }
  return score;
}
