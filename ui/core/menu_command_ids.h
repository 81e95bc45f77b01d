#pragma once
// The commands of the main window's menus by name: the button bar's menus, the bottom bar's
// start menu, the tool bar's two menus and the tray menu. The numbers are the program's own ids
// (a menu item sends its id when it is chosen), so each keeps its value; what a command does is in
// the action tables (ui/views/core/menu_bar_actions.h, bottom_bar_model.h) and the main frame.

namespace menucmd {

enum Id : int {
  // The button bar's "操作" menu.
  kLogin = 32771,           // "登录"
  kRegister = 32817,        // "注册新ID"
  kRestartService = 32871,  // "重启后台"
  kExit = 32772,            // "退出" (also the tray's)

  // "设置", with its skins.
  kSystemSettings = 32793,   // "启动和运行设置" (the tool bar's "系统设置")
  kServiceSettings = 32805,  // "服务和下载设置"
  kSkinSea = 32774,          // "深海蓝"
  kSkinOlive = 32775,        // "橄榄绿"
  kSkinPink = 32859,         // "玫瑰红"

  // "个人".
  kPersonalPage = 32776,  // "转到个人信息页面"
  kEditMyInfo = 32777,    // "修改我的资料"
  kMyWealth = 32778,      // "查看我的财富"

  // "好友".
  kFriendsPage = 32780,     // "转到好友管理页面"
  kFindUsers = 32781,       // "查找在线用户"
  kAddFriend = 32782,       // "添加好友"
  kAddFriendGroup = 32900,  // "添加好友分组"

  // "内容".
  kHomePage = 32787,                 // "Vorn主页"
  kForum = 32786,                    // "Vorn BBS"
  kSeeds = 32785,                    // "Vorn种子"
  kDisclaimer = 32882,               // "Vorn免责"
  kQuestions = 32788,                // "常见问题"
  kRecommendation = 32865,           // "个性化推荐"
  kRecomputeRecommendation = 32881,  // "更新个性化推荐"
  kWebSearch = 32816,                // "Orvik搜索"
  kCourses = 32789,                  // "大学课程在线"
  kTelevision = 32878,               // "网络电视"
  kNewVersion = 32792,               // "下载新版Vorn"
  kBugReport = 32790,                // "bug汇报"
  kContactUs = 32791,                // "联系我们"
  kVideo = 32899,                    // "VornVOD"

  // "共享".
  kSharePage = 32794,        // "本地共享目录" (the tool bar's "转到共享设置页面")
  kChangeShareRoot = 32803,  // "修改共享目录"
  kAddShareFolder = 32804,   // "增加共享目录"
  kServiceStatus = 32806,    // "当前被下载状态"
  kSensitiveFiles = 32898,   // "查看敏感文件列表"

  // "帮助" (the tool bar's "关于" menu too).
  kAbout = 32807,         // "关于Vorn" (also the tray's)
  kPointsRules = 32808,   // "Vorn积分规则"
  kPenaltyRules = 32809,  // "Vorn处罚规则"
  kUserGuide = 32810,     // "Vorn使用指南"

  // "记录", by submenu.
  kPointsRecord = 32779,          // "查看积分增减记录"
  kClearPointsRecord = 32872,     // "清空积分增减记录"
  kSearchHistory = 32796,         // "我的搜索记录"
  kBrowseHistory = 32797,         // "我的浏览记录"
  kDownloadHistory = 32798,       // "我的下载记录"
  kClearSearchHistory = 32799,    // "清空搜索记录"
  kClearBrowseHistory = 32800,    // "清空浏览记录"
  kClearDownloadHistory = 32801,  // "清空下载记录"
  kClearAllHistory = 32802,       // "清空所有记录"
  kSystemMessages = 32783,        // "查看消息记录"
  kClearSystemMessages = 32884,   // "清空消息记录"
  kServedLog = 32868,             // "查看被下载日志"
  kClearServedLog = 32879,        // "清空被下载日志"

  // The bottom bar's start menu.
  kStartAddShareFolder = 32889,   // "增加共享目录"
  kStartChangeShareRoot = 32891,  // "改变共享目录"
  kStartFindUsers = 32892,        // "查找在线用户"
  kStartEditMyInfo = 32890,       // "修改个人信息"
  kStartAddFriend = 32886,        // "添加本地好友"
  kStartMisClick = 32897,         // "--分割线--": a line that looks like a separator
  kStartMyWealth = 32885,         // "查看我的财富"
  kStartMyInfo = 32895,           // "查看我的信息"
  kStartLocalFolders = 32894,     // "查看本地目录"
  kStartHistory = 32896,          // "查看历史记录"
  kStartSites = 32893,            // "下载站点列表"

  // The tray menu (with kAbout and kExit).
  kShowWindow = 32811,   // "显示主窗口"
  kHideWindow = 32812,   // "隐藏主窗口"
  kDefaultSize = 32829,  // "恢复缺省大小"
};

}  // namespace menucmd
