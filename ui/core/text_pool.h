#pragma once
// The texts of a list, each distinct text stored once. A cell holds a 32-bit id; equal texts
// share one entry, which counts its references and is freed with the last one. The bytes of all
// texts lie in one buffer that is compacted when freed texts take more room than live ones, so a
// list of 100,000 rows costs a few bytes per cell beyond its texts.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TextPool {
 public:
  using Id = uint32_t;
  // The empty text: never stored, never counted.
  static constexpr Id kEmpty = 0;

  TextPool();

  // The id of the text, taking one reference to it.
  Id Intern(std::string_view text);
  // One more reference to a live id.
  void AddRef(Id id);
  // Drops one reference; the text is freed with its last.
  void Release(Id id);
  // The text of a live id; valid until the next Intern.
  std::string_view View(Id id) const {
    if (id == kEmpty || id >= entries_.size() || entries_[id].refs == 0) return {};
    return TextOf(entries_[id]);
  }

  // Distinct live texts, their bytes, and the bytes of the pool's bookkeeping (entries, index,
  // unused room of the buffer).
  size_t LiveTexts() const { return liveTexts_; }
  size_t TextBytes() const { return liveBytes_; }
  size_t BookkeepingBytes() const;
  // Drops every text.
  void Clear();
  // Room for that many more distinct texts of that many bytes in all (the index sized for them
  // at once), so that a large fill does not grow the buffers a step at a time.
  void Reserve(size_t texts, size_t bytes);

 private:
  struct Entry {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t refs = 0;  // 0: free
  };

  static uint32_t Hash(std::string_view text);
  std::string_view TextOf(const Entry& e) const { return {bytes_.data() + e.offset, e.length}; }
  size_t Slot(uint32_t hash) const { return hash & (index_.size() - 1); }
  size_t HomeOf(Id id) const { return Slot(Hash(TextOf(entries_[id]))); }
  void Grow();
  void EraseFromIndex(Id id);
  void CompactIfWasteful();

  std::vector<char> bytes_;
  std::vector<Entry> entries_;  // entries_[0] stands for the empty text
  std::vector<Id> freeEntries_;
  std::vector<Id> index_;  // open addressing by hash, kEmpty for a free slot
  size_t liveTexts_ = 0;
  size_t liveBytes_ = 0;
};
