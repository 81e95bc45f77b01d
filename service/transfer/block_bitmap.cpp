/*
 * Tracks which blocks of a file are written, one atomic bit per block. Loading and clearing both
 * end in SetHighBits, so the spare bits of the last word are ones and a search for a gap can
 * compare whole words with all ones. Load replaces the array itself, which is not atomic, so no
 * other thread may use the bitmap meanwhile.
 */
#include "service/transfer/block_bitmap.h"

#include <algorithm>
#include <bit>

void BlockBitmap::Reset(uint32_t count) { Load(count, {}); }

void BlockBitmap::Load(uint32_t count, const std::vector<uint32_t>& stored) {
  count_ = count;
  words_ = WordsFor(count);
  bits_ = std::make_unique<std::atomic<uint32_t>[]>(words_);
  for (size_t i = 0; i < words_; ++i) bits_[i].store(i < stored.size() ? stored[i] : 0, std::memory_order_relaxed);
  SetHighBits();
}

void BlockBitmap::ClearFrom(uint32_t block) {
  for (size_t i = block / 32; i < words_; ++i) {
    const uint32_t from = i == block / 32 ? block % 32 : 0;
    // The mask keeps the bits below from: block 37 is bit 5 of word 1, so the mask is 31 and
    // blocks 32 to 36 stay marked.
    bits_[i].fetch_and(from == 0 ? 0u : (1u << from) - 1, std::memory_order_relaxed);
  }
  SetHighBits();
}

void BlockBitmap::SetHighBits() {
  const uint32_t used = count_ % 32;
  if (words_ == 0 || used == 0) return;
  // With 40 blocks the last word uses 8 bits, and 0xFFFFFF00 is added.
  bits_[words_ - 1].fetch_or(~((1u << used) - 1), std::memory_order_relaxed);
}

bool BlockBitmap::Has(uint32_t block) const {
  const size_t word = block / 32;
  if (word >= words_) return false;
  return (bits_[word].load(std::memory_order_acquire) >> (block % 32)) & 1u;
}

bool BlockBitmap::Mark(uint32_t block) {
  const size_t word = block / 32;
  if (word >= words_) return false;
  const uint32_t bit = 1u << (block % 32);
  // fetch_or returns the word as it was before, so of two threads marking one block only one gets
  // true.
  return (bits_[word].fetch_or(bit, std::memory_order_acq_rel) & bit) == 0;
}

void BlockBitmap::Clear(uint32_t block) {
  const size_t word = block / 32;
  if (word < words_) bits_[word].fetch_and(~(1u << (block % 32)), std::memory_order_acq_rel);
}

bool BlockBitmap::AllSet() const { return !FirstMissing().has_value(); }

std::optional<uint32_t> BlockBitmap::FirstMissing() const {
  for (size_t i = 0; i < words_; ++i) {
    const uint32_t word = bits_[i].load(std::memory_order_acquire);
    if (word != 0xFFFFFFFFu) return static_cast<uint32_t>(32 * i) + static_cast<uint32_t>(std::countr_one(word));
  }
  return std::nullopt;
}

std::vector<uint32_t> BlockBitmap::Words() const { return Words(0, words_); }

std::vector<uint32_t> BlockBitmap::Words(size_t from, size_t to) const {
  to = std::min(to, words_);
  std::vector<uint32_t> words(from < to ? to - from : 0);
  for (size_t i = 0; i < words.size(); ++i) words[i] = bits_[from + i].load(std::memory_order_acquire);
  return words;
}
