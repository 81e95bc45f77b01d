/*
 * Maps each dialog to its fixed menu name in GBK. The switch has no default, so a compiler that
 * checks enum switches can point out a dialog added without a name; a value outside the enum gives
 * the empty text.
 */
#include "ui/core/program_dialogs.h"

#include "common/gbk_text.h"

std::string ProgramDialogName(ProgramDialog dialog) {
  switch (dialog) {
    case ProgramDialog::Login:
      return GBK("登录");
    case ProgramDialog::SystemSettings:
      return GBK("启动和运行设置");
    case ProgramDialog::ServiceSettings:
      return GBK("服务和下载设置");
    case ProgramDialog::About:
      return GBK("关于Vorn");
    case ProgramDialog::PersonalInfo:
      return GBK("修改个人信息");
    case ProgramDialog::Wealth:
      return GBK("查看我的财富");
    case ProgramDialog::FindUsers:
      return GBK("查找在线用户");
    case ProgramDialog::AddFriend:
      return GBK("添加好友");
    case ProgramDialog::ChangeShareRoot:
      return GBK("修改共享目录");
    case ProgramDialog::AddShareFolder:
      return GBK("增加共享目录");
  }
  return {};
}
