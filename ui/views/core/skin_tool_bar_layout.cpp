/*
 * Computes where the toolbar's buttons, labels and menus stand from a single button size, and
 * turns points back into button indexes. Placing and hit testing share the pitch of button width
 * plus kGap, so a change to one needs the same change in the other. Nothing is stored except the
 * button table, which is built at its first use.
 */
#include "ui/views/core/skin_tool_bar_layout.h"

#include <vector>

#include "common/gbk_text.h"
#include "ui/core/menu_command_ids.h"

namespace {

constexpr int kGap = 4;
constexpr int kLabelTop = 2;
constexpr int kLabelBottom = 18;

int ColumnOf(int x, PixelSize button) {
  // A negative x is refused before the division, which cuts towards zero and would put points just
  // left of the bar in column 0. The width check keeps the divisor positive.
  if (x < 0 || button.width <= 0) return -1;
  const int index = x / (button.width + kGap);
  // The remainder test rejects the gap. With 60-pixel buttons the pitch is 64: x = 130 gives index
  // 2 with remainder 2, a hit, while x = 125 gives index 1 with remainder 61, a miss.
  if (index >= kToolBarButtonCount || x - index * (button.width + kGap) >= button.width) return -1;
  return index;
}

}  // namespace

const ToolBarButton& GetToolBarButton(int index) {
  static const std::vector<ToolBarButton> buttons = {
      {"login", GBK("登录"), ToolBarAction::Login},          {"personal", GBK("搜索"), ToolBarAction::OpenHome},
      {"friend", GBK("共享"), ToolBarAction::ShowSharePage}, {"serve", GBK("服务"), ToolBarAction::ShowServiceStatus},
      {"website", GBK("论坛"), ToolBarAction::OpenForum},    {"course", GBK("课程"), ToolBarAction::OpenCourse},
      {"setting", GBK("设置"), ToolBarAction::SettingsMenu}, {"about", GBK("关于"), ToolBarAction::AboutMenu},
  };
  // at() throws for an index outside the table, and a negative one turns into a huge size_t and
  // throws too, so the -1 of a hit test must not get here.
  return buttons.at(static_cast<size_t>(index));
}

PixelSize ToolBarPreferredSize(PixelSize button) {
  return {kToolBarButtonCount * button.width + (kToolBarButtonCount - 1) * kGap, button.height + kLabelBottom};
}

PixelRect ToolBarButtonRect(int index, PixelSize button) {
  return PixelRect::FromSize((button.width + kGap) * index, 0, button.width, button.height);
}

PixelRect ToolBarLabelRect(int index, PixelSize button) {
  return {(button.width + kGap) * index, button.height + kLabelTop, (button.width + kGap) * index + button.width,
          button.height + kLabelBottom};
}

int ToolBarHoverHit(PixelPoint point, PixelSize button) {
  if (point.y < 0 || point.y >= button.height) return -1;
  return ColumnOf(point.x, button);
}

int ToolBarPressHit(PixelPoint point, PixelSize button, int clientHeight) {
  if (point.y < 0 || point.y >= clientHeight) return -1;
  return ColumnOf(point.x, button);
}

PixelPoint ToolBarMenuPoint(int index, PixelSize button, int clientHeight) {
  return {(button.width + kGap) * index, clientHeight + 2};
}

PopupMenuModel ToolBarSettingsMenu() {
  PopupMenuModel menu;
  menu.AddCommand(menucmd::kSystemSettings, GBK("系统设置"))
      .AddCommand(menucmd::kChangeShareRoot, GBK("修改共享目录"))
      .AddCommand(menucmd::kSharePage, GBK("转到共享设置页面"));
  return menu;
}

PopupMenuModel ToolBarAboutMenu() {
  PopupMenuModel menu;
  menu.AddCommand(menucmd::kAbout, GBK("关于Vorn"))
      .AddCommand(menucmd::kPointsRules, GBK("Vorn积分规则"))
      .AddCommand(menucmd::kPenaltyRules, GBK("Vorn处罚规则"))
      .AddCommand(menucmd::kUserGuide, GBK("Vorn使用指南"));
  return menu;
}
