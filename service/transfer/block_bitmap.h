#pragma once
// The block bitmap of a partial download: bit (i mod 32) of word (i div 32) set means block i is
// written. The bits above the last block in the last word are always set. Words are atomic, so
// the range scan and the state report read them while a source marks a block.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BlockBitmap {
 public:
  // Words a bitmap of count blocks has: (count - 1) div 32 + 1, none for an empty file.
  static size_t WordsFor(uint32_t count) { return count == 0 ? 0 : (count - 1) / 32 + 1; }

  // count blocks, none marked.
  void Reset(uint32_t count);
  // count blocks as stored: the words given (at most WordsFor(count) are taken), the missing
  // ones 0.
  void Load(uint32_t count, const std::vector<uint32_t>& stored);
  // Clears the marks of every block from block on (the bits above the last block stay set).
  void ClearFrom(uint32_t block);

  uint32_t Count() const { return count_; }
  size_t WordCount() const { return words_; }
  // False for a block beyond the last word.
  bool Has(uint32_t block) const;
  // Sets the block's bit; false when it was set already or lies beyond the last word.
  bool Mark(uint32_t block);
  // Clears the block's bit.
  void Clear(uint32_t block);
  bool AllSet() const;
  // 32 x (index of the first word not all ones) + its lowest clear bit; nothing when every word
  // is all ones.
  std::optional<uint32_t> FirstMissing() const;
  std::vector<uint32_t> Words() const;
  // Words from to (excluded) of them.
  std::vector<uint32_t> Words(size_t from, size_t to) const;

 private:
  void SetHighBits();

  uint32_t count_ = 0;
  size_t words_ = 0;
  std::unique_ptr<std::atomic<uint32_t>[]> bits_;
};
