#include "ui/core/text_pool.h"

#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(TextPoolTest, EqualTextsShareOneEntryUntilTheirLastReference) {
  TextPool pool;
  EXPECT_EQ(pool.Intern(""), TextPool::kEmpty);
  const TextPool::Id a = pool.Intern("\xd3\xb0\xc6\xac");  // GBK "影片"
  const TextPool::Id b = pool.Intern(std::string("\xd3\xb0\xc6\xac"));
  const TextPool::Id c = pool.Intern("1.5M");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(pool.LiveTexts(), 2u);
  EXPECT_EQ(pool.TextBytes(), 8u);
  pool.Release(a);
  EXPECT_EQ(pool.View(b), "\xd3\xb0\xc6\xac");
  pool.Release(b);
  EXPECT_EQ(pool.View(a), "");
  EXPECT_EQ(pool.LiveTexts(), 1u);
  // Releasing what is gone, or the empty text, changes nothing.
  pool.Release(a);
  pool.Release(TextPool::kEmpty);
  EXPECT_EQ(pool.View(c), "1.5M");
}

// Random interning and releasing against a plain count of references: every live text reads
// back, freed ones are gone, through growth of the index (also ahead of need, by Reserve with
// live texts in it), reuse of entries and compaction.
TEST(TextPoolTest, RandomUseMatchesAReferenceCount) {
  TextPool pool;
  std::mt19937 random(7);
  std::map<std::string, std::pair<TextPool::Id, int>> expected;
  std::vector<std::string> live;
  for (int step = 0; step < 200000; ++step) {
    if (step == 100000) pool.Reserve(60000, 1 << 20);
    const bool add = live.empty() || random() % 3 != 0;
    if (add) {
      std::string text = "name-" + std::to_string(random() % 20000) + std::string(random() % 40, 'x');
      const TextPool::Id id = pool.Intern(text);
      auto& entry = expected[text];
      if (entry.second > 0) {
        ASSERT_EQ(entry.first, id) << text;
      }
      entry = {id, entry.second + 1};
      live.push_back(text);
    } else {
      const size_t pick = random() % live.size();
      auto& entry = expected[live[pick]];
      pool.Release(entry.first);
      if (--entry.second == 0) expected.erase(live[pick]);
      live[pick] = live.back();
      live.pop_back();
    }
  }
  size_t bytes = 0;
  for (const auto& [text, entry] : expected) {
    ASSERT_EQ(pool.View(entry.first), text);
    bytes += text.size();
  }
  EXPECT_EQ(pool.LiveTexts(), expected.size());
  EXPECT_EQ(pool.TextBytes(), bytes);
  // Each text interned again finds its entry.
  for (const auto& [text, entry] : expected) EXPECT_EQ(pool.Intern(text), entry.first);
}

}  // namespace
