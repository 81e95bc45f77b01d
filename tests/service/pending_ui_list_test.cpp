// The pending list of texts for an absent desktop program: bounded by count and bytes, oldest
// dropped first with one line counting the drops, and secrets that leave once handed over or
// after a short time.

#include "service/command/pending_ui_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/log_capture.h"

namespace {

// Makes a text of exactly the given size. The number stands near the front, so padding leaves each
// text distinguishable by its place in the sequence.
std::string Chat(int n, size_t size) {
  std::string text = "<Cmd>MSG</Cmd>\n<MSG>" + std::to_string(n) + "</MSG>\n";
  text.resize(size, 'c');
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Drains the list the way a consumer does, front first, and leaves it empty.
std::vector<std::string> TakeAll(PendingUiList& list) {
  std::vector<std::string> texts;
  while (!list.Empty()) {
    texts.push_back(list.Front());
    list.PopFront();
  }
  return texts;
}

TEST(PendingUiList, IsBoundedByCountAndBytesOldestFirst) {
  struct Case {
    const char* name;
    int texts;
    size_t size;
    int kept;
  };
  const Case cases[] = {
      {"10,000 chats of 1 KiB: the count bounds", 10000, 1024, static_cast<int>(PendingUiList::kMaxTexts)},
      {"100 texts of 64 KiB: the bytes bound", 100, 65536, static_cast<int>(PendingUiList::kMaxBytes / 65536)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Clock clock;
    PendingUiList list(clock);
    testsupport::StartLogCapture();
    // The texts are numbered from 0, so when k of them are kept the survivors are numbers texts -
    // k to texts - 1; of 100 texts the front one is then number 100 - k.
    for (int n = 0; n < c.texts; ++n) list.Add(Chat(n, c.size), true);
    const std::vector<std::string> pending = list.Texts();
    EXPECT_EQ(testsupport::TakeLogCapture(), "") << "no line per dropped text";
    ASSERT_EQ(pending.size(), static_cast<size_t>(c.kept));
    EXPECT_EQ(pending.front(), Chat(c.texts - c.kept, c.size)) << "the oldest went first";
    EXPECT_EQ(pending.back(), Chat(c.texts - 1, c.size));

    testsupport::StartLogCapture();
    EXPECT_EQ(TakeAll(list), pending);
    // Drops are counted silently while adding and reported only here. The second call must print
    // nothing, since the first has already accounted for them.
    list.ReportDrops();
    list.ReportDrops();
    const std::string console = testsupport::TakeLogCapture();
    EXPECT_EQ(Count(console, "\n"), 1u) << console;
    EXPECT_NE(console.find(std::to_string(c.texts - c.kept) + " texts"), std::string::npos) << console;
  }
}

TEST(PendingUiList, SecretIsNeverStorableAndLeavesOnceHandedOverOrAfterAShortTime) {
  platform::Clock clock;
  // With scale 0 the clock moves only by Step, so the expiry can be tested to the millisecond.
  clock.SetScale(0);
  PendingUiList list(clock);
  // The false marks a text as memory-only: it is listed by Texts but left out of StorableTexts.
  list.Add("<Cmd>GETPASSWORD</Cmd>\n<PASSWORD>secret</PASSWORD>\n", false);
  list.Add("<Cmd>LOGIN</Cmd>\n", true);
  EXPECT_EQ(list.Texts().size(), 2u);
  EXPECT_EQ(list.StorableTexts(), std::vector<std::string>{"<Cmd>LOGIN</Cmd>\n"});
  // One millisecond short of the limit the secret is still pending; at exactly kMemoryOnlyKeepMs
  // it is gone, while the storable text stays.
  clock.Step(PendingUiList::kMemoryOnlyKeepMs - 1);
  EXPECT_EQ(list.Texts().size(), 2u);
  clock.Step(1);
  EXPECT_EQ(list.Texts(), std::vector<std::string>{"<Cmd>LOGIN</Cmd>\n"});

  // This secret is taken before its time is up, so it is delivered along with the login text.
  list.Add("<Cmd>GETPASSWORD</Cmd>\n<PASSWORD>again</PASSWORD>\n", false);
  EXPECT_EQ(TakeAll(list).size(), 2u);
  EXPECT_TRUE(list.Texts().empty()) << "handed over: gone";
  clock.Reset();
}

}  // namespace
