/*
 * Stores each distinct text once in a shared byte buffer and hands out reference-counted ids. A
 * hash leads into index_, a table of ids probed linearly, and from there to the entry with the
 * text's offset, length and count. Intern finds or adds a text; the last Release frees its id for
 * reuse and may pack the buffer. Growth and packing leave ids unchanged, but packing changes
 * offsets.
 */
#include "ui/core/text_pool.h"

#include "ui/core/gentle_growth.h"

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {
constexpr size_t kFirstIndexSize = 64;
constexpr size_t kCompactFloor = 64 * 1024;  // below this much waste nothing is moved
}  // namespace

TextPool::TextPool() { Clear(); }

void TextPool::Clear() {
  // The room goes back too: a list emptied of 100,000 rows keeps nothing of them.
  std::vector<char>().swap(bytes_);
  // Entry 0 is a placeholder, so the first id handed out is 1.
  std::vector<Entry>(1).swap(entries_);
  std::vector<Id>().swap(freeEntries_);
  // The size must stay a power of two, since probing wraps with size - 1 as a mask.
  std::vector<Id>(kFirstIndexSize, kEmpty).swap(index_);
  liveTexts_ = 0;
  liveBytes_ = 0;
}

uint32_t TextPool::Hash(std::string_view text) {
  const size_t h = std::hash<std::string_view>{}(text);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

TextPool::Id TextPool::Intern(std::string_view text) {
  if (text.empty()) return kEmpty;
  const uint32_t hash = Hash(text);
  size_t slot = Slot(hash);
  for (Id id = index_[slot]; id != kEmpty; id = index_[slot]) {
    const Entry& e = entries_[id];
    // Different texts can meet in one run of slots, so length and bytes decide, not the hash.
    if (e.length == text.size() && std::memcmp(bytes_.data() + e.offset, text.data(), e.length) == 0) {
      ++entries_[id].refs;
      return id;
    }
    slot = (slot + 1) & (index_.size() - 1);
  }
  // Offsets are 32 bits wide, so the buffer must stay within their range; packing is tried before
  // giving up.
  if (bytes_.size() + text.size() > std::numeric_limits<uint32_t>::max()) {
    CompactIfWasteful();
    if (bytes_.size() + text.size() > std::numeric_limits<uint32_t>::max())
      throw std::length_error("list texts over 4 GiB");
  }
  Id id;
  if (!freeEntries_.empty()) {
    id = freeEntries_.back();
    freeEntries_.pop_back();
  } else {
    if (entries_.size() >= std::numeric_limits<Id>::max()) throw std::length_error("too many list texts");
    id = static_cast<Id>(entries_.size());
    GrowGently(entries_, 1);
    entries_.emplace_back();
  }
  // Taken only after entries_ has grown, as growth may move the entries.
  Entry& e = entries_[id];
  e.offset = static_cast<uint32_t>(bytes_.size());
  e.length = static_cast<uint32_t>(text.size());
  e.refs = 1;
  GrowGently(bytes_, text.size());
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  ++liveTexts_;
  liveBytes_ += text.size();
  // At most three quarters of the index in use keeps the runs of linear probing short.
  if ((liveTexts_ + 1) * 4 > index_.size() * 3) {
    // With 64 slots this happens at the 48th live text, as 49 * 4 = 196 exceeds 192. Grow files
    // the new id too, since its count is already 1; slot belongs to the old size and is not used.
    Grow();
  } else {
    index_[slot] = id;
  }
  return id;
}

void TextPool::AddRef(Id id) {
  if (id != kEmpty && id < entries_.size() && entries_[id].refs > 0) ++entries_[id].refs;
}

void TextPool::Release(Id id) {
  if (id == kEmpty || id >= entries_.size() || entries_[id].refs == 0) return;
  if (--entries_[id].refs > 0) return;
  // Must precede the clearing of the entry, because the id's home slot is found through it.
  EraseFromIndex(id);
  --liveTexts_;
  liveBytes_ -= entries_[id].length;
  entries_[id] = Entry{};
  freeEntries_.push_back(id);
  CompactIfWasteful();
}

size_t TextPool::BookkeepingBytes() const {
  // The last term covers both spare capacity and the bytes of released texts not yet packed away.
  return entries_.capacity() * sizeof(Entry) + freeEntries_.capacity() * sizeof(Id) + index_.capacity() * sizeof(Id) +
         (bytes_.capacity() - liveBytes_);
}

void TextPool::Reserve(size_t texts, size_t bytes) {
  entries_.reserve(entries_.size() + texts);
  bytes_.reserve(bytes_.size() + bytes);
  while ((liveTexts_ + texts + 1) * 4 > index_.size() * 3) Grow();
}

void TextPool::Grow() {
  // Doubling changes the mask, so each live id is placed anew from its home slot instead of being
  // copied across.
  std::vector<Id> bigger(index_.size() * 2, kEmpty);
  index_.swap(bigger);
  for (Id id = 1; id < entries_.size(); ++id) {
    if (entries_[id].refs == 0) continue;
    size_t slot = HomeOf(id);
    while (index_[slot] != kEmpty) slot = (slot + 1) & (index_.size() - 1);
    index_[slot] = id;
  }
}

// Linear probing with backward shifting, so lookups never meet a hole inside a run.
void TextPool::EraseFromIndex(Id id) {
  const size_t mask = index_.size() - 1;
  size_t hole = HomeOf(id);
  while (index_[hole] != id) hole = (hole + 1) & mask;
  size_t next = hole;
  while (true) {
    next = (next + 1) & mask;
    const Id moving = index_[next];
    if (moving == kEmpty) break;
    const size_t home = HomeOf(moving);
    // The entry may fill the hole unless its home lies cyclically in (hole, next].
    const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    // In a table of 64 with the hole at 62 and next at 1, an id whose home is 63, 0 or 1 stays;
    // one with home 62 moves back, and its old slot becomes the hole.
    if (!homeBetween) {
      index_[hole] = moving;
      hole = next;
    }
  }
  index_[hole] = kEmpty;
}

void TextPool::CompactIfWasteful() {
  const size_t waste = bytes_.size() - liveBytes_;
  // With 100,000 live bytes, 80,000 wasted bytes wait and 100,000 are packed, so a packing never
  // copies more bytes than it reclaims.
  if (waste < kCompactFloor || waste < liveBytes_) return;
  std::vector<char> packed;
  packed.reserve(liveBytes_ + liveBytes_ / 4);
  for (Entry& e : entries_) {
    if (e.refs == 0) continue;
    const uint32_t offset = static_cast<uint32_t>(packed.size());
    packed.insert(packed.end(), bytes_.begin() + e.offset, bytes_.begin() + e.offset + e.length);
    // Updated only after the copy, which still needs the offset into the old buffer.
    e.offset = offset;
  }
  bytes_.swap(packed);
}
