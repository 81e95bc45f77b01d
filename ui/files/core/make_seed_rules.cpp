/*
 * Judges a seed request by mirror count and description length, and turns the verdict or the
 * outcome of sending into GBK text for the user.
 */
#include "ui/files/core/make_seed_rules.h"

#include "common/gbk_text.h"

SeedCheck CheckSeed(size_t mirrors, const std::string& description) {
  if (mirrors < kSeedMinMirrors) return SeedCheck::kTooFewMirrors;
  // Bytes are counted, not characters: 20 ASCII letters make 20 bytes and are refused.
  if (description.size() < kSeedMinDescriptionBytes) return SeedCheck::kTooShort;
  return SeedCheck::kOk;
}

std::string SeedCheckText(SeedCheck check) {
  switch (check) {
    case SeedCheck::kTooFewMirrors:
      return GBK(
          "您所提交种子的文件镜像个数少于 4 "
          "个!不利于保证种子的可下载性，请到Vorn中搜索同名文件，找到更多镜像数制作种子");
    case SeedCheck::kTooShort:
      return GBK("请输入20字以上的对该文件的描述");
    case SeedCheck::kOk:
      break;
  }
  return {};
}

std::string SeedSentText(bool sent) {
  // The bridge only hands the request on; the seed server's answer comes later.
  return sent ? GBK("制作种子的请求已发送给服务") : GBK("操作失败，请重试");
}
