// The choose-mirrors dialog's numbers: the count itself, 200 and 150 where the count reaches
// them, then 100 (chosen at first), 50 and 20; and its message.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/files/core/choose_mirrors_model.h"

namespace {

TEST(ChooseMirrorsModelTest, TheNumbersOfferedForACount) {
  const struct {
    size_t count;
    std::vector<std::string> items;
  } cases[] = {
      {120, {"120", "100", "50", "20"}},
      {180, {"180", "150", "100", "50", "20"}},
      {250, {"250", "200", "150", "100", "50", "20"}},
  };
  for (const auto& c : cases) {
    const ChooseMirrorsModel model = MakeChooseMirrorsModel(c.count);
    EXPECT_EQ(model.items, c.items) << c.count;
    EXPECT_EQ(model.items[static_cast<size_t>(model.selected)], "100") << c.count;
  }
  // The first item keeps every source.
  EXPECT_EQ(ChosenMirrorCount(MakeChooseMirrorsModel(250).items[0]), 250);
  const ChooseMirrorsModel model = MakeChooseMirrorsModel(120);
  EXPECT_EQ(model.caption, GBK(" 选择下载镜像数 "));
  EXPECT_EQ(model.message, GBK("    亲爱的Vorn用户，您所选择的文件的镜像数达 120 个，为了不影响您的电脑的性能，"
                               "vorn建议您随机选择其中的100个进行下载。"));
}

}  // namespace
