/*
 * Holds the About box's geometry, key test, console decisions and texts as functions that take
 * plain values and touch no window. The caller supplies sizes in pixels and applies the results
 * itself.
 */
#include "ui/views/core/about_box_rules.h"

#include "common/gbk_text.h"
#include "ui/core/user_names.h"

PixelRect AboutBoxRect(PixelSize desktop, PixelSize templateSize) {
  // The top comes from the template's height, not the cut one: on a 1024x768 desktop a 400x400
  // template gives left 312 and top 184, so the box covers 184 to 399 and sits above the middle.
  return PixelRect::FromSize((desktop.width - templateSize.width) / 2, (desktop.height - templateSize.height) / 2,
                             templateSize.width, kAboutBoxHeight);
}

PixelPoint AboutOkButtonPosition(int clientWidth, PixelSize okSize) {
  return {clientWidth - okSize.width - 30, 180 - okSize.height};
}

bool IsConsoleKey(const AboutKeyPress& press) { return press.ctrl && (press.letter == 'K' || press.functionKey == 11); }

bool OffersContentCheckConsole(const VornAppState& state) { return state.loggedIn && state.administrator; }

AfterConsole DecideAfterConsole(bool consoleCancelled) {
  return consoleCancelled ? AfterConsole::ShowAboutAgain : AfterConsole::CloseAbout;
}

std::string AboutVersionLine() {
  // "OrvikVorn 2009.3.26" with the edition word after the name.
  const std::string version = GetVersionString();
  // Splits at the first blank and drops it, since the edition word brings its own blanks; the
  // version string must contain one.
  const size_t blank = version.find(' ');
  return version.substr(0, blank) + GBK(" 正式版 ") + version.substr(blank + 1);
}

std::string AboutMakerLines() {
  return GBK(
      "OrvikVorn 让朋友之间分享文件、搜索资源\n和下载都变得简单。感谢每一位为大家提供\n文件的用户，是你们让 Vorn "
      "网络更丰富。");
}

std::string AboutMakerLine() { return GBK("Orvik 工作室  版权所有 2009"); }

std::string AboutCreditsText() {
  return GBK(
      "\t策划\n\r韩若溪\n\r顾明远\n"
      "\t程序\n\r沈一帆\n\r陆晓岚\n\r程子墨\n"
      "\t美术\n\r叶清禾\n"
      "\t测试\n\r苏亦安\n\r白景行\n"
      "\t感谢所有 Vorn 用户\n");
}
