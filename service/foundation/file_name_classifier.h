#pragma once
// Classifies file names for the listings given to peers, and reads protected data files.
// The service never enables the classifier, so every name classifies as 0.

#include <set>
#include <string>

#include "common/text_codec.h"

class FileNameClassifier {
 public:
  FileNameClassifier() = default;
  virtual ~FileNameClassifier() = default;

  // 0 while disabled or without "."; 2 when the text after the last "." is a known extension;
  // 3 when every byte before that "." is a digit; else 0.
  int Classify(const std::string& name) const;

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void AddExtension(const std::string& extension) { extensions_.insert(extension); }

  // Reads a protected file: a 16-byte MD5 of the rest, then the rest as text of the codec (up to
  // its first zero byte). 0 with the decoded text; -1 when the file cannot be opened, is empty,
  // shorter than 16 bytes or over 0xFFFF0000 bytes; -2 when the digest does not match.
  static int ReadCheckedFile(const std::string& path, const TextCodec& codec, std::string& text);
  // The same for the file's bytes: -1 when shorter than 16 bytes, -2 for a digest that does not
  // match, else 0 with the decoded text.
  static int ReadCheckedText(const std::string& bytes, const TextCodec& codec, std::string& text);

 private:
  bool enabled_ = false;
  std::set<std::string> extensions_;
};
