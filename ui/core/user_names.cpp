/*
 * Maps stored numbers to fixed GBK display texts and hides the tail of addresses. The tables are
 * built once, on first use, and indexed directly, so their order is the meaning of the numbers.
 * Address masking picks one of three views by the viewer's level.
 */
#include "ui/core/user_names.h"

#include <vector>

#include "common/gbk_text.h"

std::string GetLevelName(int32_t level) {
  static const std::vector<std::string> titles = GbkLiterals({
      "女娲遗石(1级)",
      "横空出世(2级)",
      "仙山石猴(3级)",
      "三星洞徒(4级)",
      "赐名Tibo(5级)",
      "灵台悟道(6级)",
      "花果霸王(7级)",
      "东海夺宝(8级)",
      "醉闹地府(9级)",
      "天界马夫(10级)",
      "大闹天宫(11级)",
      "齐天大圣(12级)",
      "斗法如来(13级)",
      "五行压身(14级)",
      "观音点化(15级)",
      "取经西天(16级)",
      "功德圆满(17级)",
  });
  if (level < 0) return {};
  // Must stand before the general case, which would show 99 as level 100.
  if (level == 99) return GBK("未知级别");
  if (level < static_cast<int32_t>(titles.size())) return titles[static_cast<size_t>(level)];
  // Computed in 64 bits so that the largest level shows 2147483648 instead of overflowing.
  return GBK("斗战圣佛(") + std::to_string(int64_t{level} + 1) + GBK("级)");
}

std::string GetOnlineStateName(uint32_t state) { return state == 192 ? GBK("离开") : GBK("联机"); }

std::string GetPresenceName(uint32_t flags) { return (flags & 0x20) ? GBK("在线") : GBK("离线"); }

std::string GetDownloadStateName(int32_t state) {
  static const std::vector<std::string> states = GbkLiterals({
      "正在初始化",
      "正在展开目录",
      "正在排队",
      "正在下载",
      "没下载完，但已经被停止",
      "已经下载完成",
      "已经出错",
      "排队排到，正等待下载",
  });
  // The range is checked before the cast, as a negative state would become a huge index.
  if (state < 0 || state >= static_cast<int32_t>(states.size())) return GBK("未知");
  return states[static_cast<size_t>(state)];
}

std::string GetVersionString() { return "OrvikVorn 2009.3.26"; }

std::string MaskIpLastTwoFields(const std::string& address) {
  const size_t last = address.rfind('.');
  // With the only "." at index 0, last - 1 would wrap round and search the whole text again.
  if (last == std::string::npos || last == 0) return {};
  const size_t secondLast = address.rfind('.', last - 1);
  if (secondLast == std::string::npos) return {};
  return address.substr(0, secondLast) + ".*.*";
}

std::string MaskAddressForLevel(int32_t viewerLevel, const std::string& address) {
  if (viewerLevel >= 9) return address;
  if (viewerLevel >= 6) {
    const size_t last = address.rfind('.');
    return last == std::string::npos ? std::string() : address.substr(0, last) + ".*";
  }
  return MaskIpLastTwoFields(address);
}
