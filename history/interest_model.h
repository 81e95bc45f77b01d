#pragma once
// The interests a recommendation run learns from the history: words of the delivered
// dictionaries found in the history texts, each with a weight, and the score they give a file
// name of the ranking file.
//
// Words are cut from a text by character class (Latin letters, digits, double-byte characters,
// any other byte on its own); runs of double-byte characters are split into words by backward
// maximum matching over the dictionary (single characters are never words).

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "common/text_codec.h"

class InterestModel {
 public:
  // Adds the words of the dictionaries "res0", "res1" (double-byte) and "res2" (Latin) in the
  // folder (a GBK path ending in a separator); each line is decoded with codec. A file that
  // cannot be read adds nothing.
  void LoadDictionaries(const std::string& folder, const TextCodec& codec);
  void ClearDictionaries();

  // Every dictionary word of the text adds addition to its weight. Pauses 1 ms at the steps that
  // let the desktop program run beside a long learning pass.
  void Learn(const std::string& text, int32_t addition);

  // The sum of the weights of the learnt words in the name (cut at every "/"); every word that
  // scores is added with its weight to matched.
  int32_t Score(const std::string& fileName, std::map<std::string, int32_t>& matched) const;

  const std::map<std::string, int32_t>& Weights() const { return weights_; }

 private:
  void LearnRun(const std::string& run, int runClass, int32_t addition);
  void AddWeight(const std::string& word, int32_t addition);

  std::set<std::string> doubleByteWords_;
  std::set<std::string> latinWords_;
  std::map<std::string, int32_t> weights_;
};

// a + b, held at the limits of a 32-bit signed number (weights grow with every run).
int32_t SaturatingAdd(int32_t a, int32_t b);
