#include "bridge/reply_records.h"

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace bridgexml;

namespace {

// The fixed result of a password or question answer that carries "Err".
const std::string& ErrorResultText() { return GBK("错误结果..."); }

}  // namespace

const std::string& EmptyLoginErrorText() { return GBK("登录失败"); }

std::string PasswordResult(const std::string& answer) {
  return XmlFindElement(answer, "Err") ? ErrorResultText() : XmlGetValue(answer, "PASSWORD");
}

std::string QuestionResult(const std::string& answer) {
  return XmlFindElement(answer, "Err") ? ErrorResultText() : XmlGetValue(answer, "QUESTION");
}

std::string RemovedPathResult(const std::string& answer) {
  return XmlFindElement(answer, "Success") ? XmlGetValue(answer, "PATH") : std::string();
}

bool NoErrorFlag(const std::string& answer) { return !XmlFindElement(answer, "Err"); }

bool SuccessFlag(const std::string& answer) { return XmlFindElement(answer, "Success"); }

AccountReply ParseAccountReply(const std::string& answer) {
  return AccountReply{StringToUInt(XmlGetValue(answer, "SID")), StringToUInt(XmlGetValue(answer, "LastTime")),
                      StringToUInt(XmlGetValue(answer, "Account"))};
}

RegisterReply ParseRegisterReply(const std::string& answer) {
  if (XmlFindElement(answer, "Err")) {
    const bool exists = XmlGetValue(answer, "Err").find("EmailExistErr") != std::string::npos;
    return RegisterReply{exists ? "email exists" : "server error", 0};
  }
  return RegisterReply{"", StringToUInt(XmlGetValue(answer, "UID"))};
}

LoginReply ParseLoginReply(const std::string& answer) {
  LoginReply reply;
  // Any "Err" element is a failure, even one that holds no text ("<Err/>" or "<Err></Err>").
  if (svcxml::XmlFindElement(answer, "Err")) {
    reply.errorText = XmlGetValue(answer, "Err");
    if (reply.errorText.empty()) reply.errorText = EmptyLoginErrorText();
  }
  reply.cardTimeoutSecond = StringToUInt(XmlGetValue(answer, "CardTimeOutSecond"));
  reply.lastAccountTime = StringToUInt(XmlGetValue(answer, "LastAccountTime"));
  return reply;
}

StateChangeList ParseStateList(const std::string& answer) {
  const std::string children = XmlGetValue(answer, "STATELIST");
  StateChangeList items;
  std::string tag;
  std::string value;
  for (size_t pos = 0; XmlSplitChildren(children, tag, value, pos);) {
    items.push_back(StateChangeItem{StringToUInt(tag), StringToInt(XmlGetValue(value, "OLDSTATE")),
                                    StringToInt(XmlGetValue(value, "NEWSTATE"))});
  }
  return items;
}
