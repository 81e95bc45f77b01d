// The queue of answers to the desktop program: state answers take the place of the queued one of
// their key (the task states merged, each task's newest kept), every other text stays in order,
// and beyond the bound a text is dropped and counted instead of growing the queue.

#include "service/command/answer_queue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/answer_coalescing.h"
#include "common/tagged_text.h"
#include "service/command/command_frames.h"

namespace {

using namespace svcxml;

std::string TaskState(const std::string& path, int percent) {
  return XmlMakeElement("ONESTATE", XmlMakeElement("STATE", "1") +
                                        XmlMakeElement("DOWNLOADEDSIZE", std::to_string(percent)) +
                                        XmlMakeElement("LOCALPATH", path));
}

std::string DownloadState(const std::vector<std::string>& states) {
  std::string all;
  for (const std::string& state : states) all += state;
  return XmlMakeElement("Cmd", "DOWNLOADSTATE") + XmlMakeElement("DSTATES", all);
}

std::string TextOf(const std::string& frame) { return frame.substr(4, frame.size() - 5); }

std::vector<std::string> Drain(AnswerQueue& queue) {
  std::vector<std::string> texts;
  while (!queue.Empty()) texts.push_back(TextOf(queue.PopFront()));
  return texts;
}

struct KeyCase {
  const char* answer;
  const char* key;
};

class CoalescingKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CoalescingKeyTest, StatesHaveAKeyEventsHaveNone) {
  EXPECT_EQ(AnswerCoalescingKey(GetParam().answer), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CoalescingKeyTest,
    ::testing::Values(KeyCase{"<Cmd>DOWNLOADSTATE</Cmd>\n<DSTATES/>\n", "DOWNLOADSTATE"},
                      KeyCase{"<Cmd>SELFSTATUS</Cmd>\n<UID>5</UID>\n<SID>7</SID>\n", "SELFSTATUS\n7"},
                      KeyCase{"<SID>3</SID>\n<Cmd>FTPSTATUS</Cmd>\n", "FTPSTATUS\n3"},
                      KeyCase{"<Cmd>QUEUESTATUS</Cmd>\n<SID/>\n", "QUEUESTATUS\n"},
                      KeyCase{"<Cmd>TASKOVER</Cmd>\n<LOCALPATH>/d/a.zip</LOCALPATH>\n", "TASKOVER\n/d/a.zip"},
                      // A chat that names a state word inside is still a chat.
                      KeyCase{"<Cmd>MSG</Cmd>\n<UID>2</UID>\n<MSG><Cmd>DOWNLOADSTATE</Cmd></MSG>\n", ""},
                      KeyCase{"<Cmd>STOPDOWNLOAD</Cmd>\n<LOCALPATH>/d/a.zip</LOCALPATH>\n", ""}, KeyCase{"20", ""}));

TEST(AnswerQueueTest, TaskStatesMergeIntoTheOlderOnesPlaceWithEachTasksNewest) {
  AnswerQueue queue(1 << 20);
  queue.Push(DownloadState({TaskState("/d/a", 10), TaskState("/d/b", 10)}));
  const std::string taskOver = "<Cmd>TASKOVER</Cmd>\n<LOCALPATH>/d/b</LOCALPATH>\n";
  queue.Push(taskOver);
  queue.Push(DownloadState({TaskState("/d/a", 60), TaskState("/d/c", 5)}));
  queue.Push(DownloadState({TaskState("/d/c", 9)}));

  const std::vector<std::string> texts = Drain(queue);
  ASSERT_EQ(texts.size(), 2u);
  // What came between stays after the states: the task over is the last word on /d/b.
  EXPECT_EQ(texts[0], DownloadState({TaskState("/d/b", 10), TaskState("/d/a", 60), TaskState("/d/c", 9)}));
  EXPECT_EQ(texts[1], taskOver);
  EXPECT_EQ(queue.Bytes(), 0u);
}

TEST(AnswerQueueTest, AWholeStateReplacesTheQueuedOneOfItsRequestOnly) {
  AnswerQueue queue(1 << 20);
  queue.Push("<Cmd>SELFSTATUS</Cmd>\n<STATE>1</STATE>\n<SID/>\n");
  queue.Push("<SID>4</SID>\n<Cmd>FTPSTATUS</Cmd>\n<A>old</A>\n");
  queue.Push("<Cmd>MSG</Cmd>\n<UID>2</UID>\n");
  queue.Push("<Cmd>SELFSTATUS</Cmd>\n<STATE>128</STATE>\n<SID/>\n");
  queue.Push("<SID>5</SID>\n<Cmd>FTPSTATUS</Cmd>\n<A>other page</A>\n");
  queue.Push("<SID>4</SID>\n<Cmd>FTPSTATUS</Cmd>\n<A>new</A>\n");
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"<Cmd>SELFSTATUS</Cmd>\n<STATE>128</STATE>\n<SID/>\n",
                                                    "<SID>4</SID>\n<Cmd>FTPSTATUS</Cmd>\n<A>new</A>\n",
                                                    "<Cmd>MSG</Cmd>\n<UID>2</UID>\n",
                                                    "<SID>5</SID>\n<Cmd>FTPSTATUS</Cmd>\n<A>other page</A>\n"}));
}

TEST(AnswerQueueTest, BeyondItsBoundATextIsDroppedAndCountedWhileStatesStillMerge) {
  const std::string chat = "<Cmd>MSG</Cmd>\n<MSG>" + std::string(1000, 'x') + "</MSG>\n";
  const size_t frame = FrameText(chat).size();
  AnswerQueue queue(3 * frame);
  queue.Push(DownloadState({TaskState("/d/a", 1)}));
  int queued = 0;
  for (int i = 0; i < 10; ++i) queued += queue.Push(chat);
  EXPECT_EQ(queued, 2);
  EXPECT_LE(queue.Bytes(), 3 * frame);
  // A state still takes the queued one's place.
  EXPECT_TRUE(queue.Push(DownloadState({TaskState("/d/a", 2)})));
  const AnswerQueue::Drops drops = queue.TakeDrops();
  EXPECT_EQ(drops.count, 8u);
  EXPECT_EQ(drops.bytes, 8 * frame);
  EXPECT_EQ(queue.TakeDrops().count, 0u);
  EXPECT_EQ(Drain(queue).front(), DownloadState({TaskState("/d/a", 2)}));
}

TEST(AnswerQueueTest, ATextLargerThanTheBoundGoesWhenNothingWaits) {
  AnswerQueue queue(100);
  const std::string big = "<Cmd>MSG</Cmd>\n" + std::string(500, 'y');
  EXPECT_TRUE(queue.Push(big));
  EXPECT_FALSE(queue.Push("<Cmd>MSG</Cmd>\n"));
  // The rest of a frame that went out in part goes first, whatever the bound.
  queue.PushRest("rest");
  EXPECT_EQ(queue.PopFront(), "rest");
  EXPECT_EQ(queue.PopFront(), FrameText(big));
}

}  // namespace
