#pragma once
// What the choose-mirrors dialog offers for a file with many sources: the message, the numbers
// of sources to choose from (the whole count first) and the one selected at first (100).

#include <cstdint>
#include <string>
#include <vector>

struct ChooseMirrorsModel {
  std::string caption;  // " 选择下载镜像数 " (GBK)
  std::string message;  // GBK
  std::vector<std::string> items;
  int selected = 0;  // index of "100"
};

ChooseMirrorsModel MakeChooseMirrorsModel(size_t sourceCount);
// The number an item text stands for (0 for none).
int32_t ChosenMirrorCount(const std::string& item);
