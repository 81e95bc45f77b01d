/*
 * Builds the texts and choices of the mirror-count dialog and reads a chosen text back as a
 * number.
 */
#include "ui/files/core/choose_mirrors_model.h"

#include "common/gbk_text.h"
#include "common/text_numbers.h"

ChooseMirrorsModel MakeChooseMirrorsModel(size_t sourceCount) {
  ChooseMirrorsModel model;
  const std::string count = std::to_string(sourceCount);
  model.caption = GBK(" 选择下载镜像数 ");
  model.message = GBK("    亲爱的Vorn用户，您所选择的文件的镜像数达 ") + count + GBK(" 个，") +
                  GBK("为了不影响您的电脑的性能，vorn建议您随机选择其中的100个") + GBK("进行下载。");
  model.items.push_back(count);
  // For 160 sources the list is 160, 150, 100, 50, 20.
  if (sourceCount >= 200) model.items.push_back("200");
  if (sourceCount >= 150) model.items.push_back("150");
  for (const char* fixed : {"100", "50", "20"}) model.items.push_back(fixed);
  for (size_t i = 0; i < model.items.size(); ++i) {
    // The first item is the count itself: with exactly 100 sources the fixed "100" at index 1 is
    // selected.
    if (i > 0 && model.items[i] == "100") model.selected = static_cast<int>(i);
  }
  return model;
}

int32_t ChosenMirrorCount(const std::string& item) { return StringToInt(item); }
