#include "bridge/reply_records.h"

#include <locale>
#include <sstream>

#include "common/gbk_text.h"
#include "common/tagged_text.h"

using namespace bridgexml;

namespace {

template <typename T>
std::string Write(T value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

template <typename T>
T Read(const std::string& text) {
  if (text.empty()) return 0;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  T value = 0;
  in >> value;
  return value;
}

// The fixed result of a password or question answer that carries "Err".
const std::string& ErrorResultText() { return GBK("错误结果..."); }

}  // namespace

std::string ToString(int32_t value) { return Write(value); }
std::string ToString(uint32_t value) { return Write(value); }
int32_t FromStringSigned(const std::string& text) { return Read<int32_t>(text); }
uint32_t FromStringUnsigned(const std::string& text) { return Read<uint32_t>(text); }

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
  return AccountReply{FromStringUnsigned(XmlGetValue(answer, "SID")),
                      FromStringUnsigned(XmlGetValue(answer, "LastTime")),
                      FromStringUnsigned(XmlGetValue(answer, "Account"))};
}

RegisterReply ParseRegisterReply(const std::string& answer) {
  if (XmlFindElement(answer, "Err")) {
    const bool exists = XmlGetValue(answer, "Err").find("EmailExistErr") != std::string::npos;
    return RegisterReply{exists ? "email exists" : "server error", 0};
  }
  return RegisterReply{"", FromStringUnsigned(XmlGetValue(answer, "UID"))};
}

LoginReply ParseLoginReply(const std::string& answer) {
  LoginReply reply;
  // Any "Err" element is a failure, even one that holds no text ("<Err/>" or "<Err></Err>").
  if (svcxml::XmlFindElement(answer, "Err")) {
    reply.errorText = XmlGetValue(answer, "Err");
    if (reply.errorText.empty()) reply.errorText = EmptyLoginErrorText();
  }
  reply.cardTimeoutSecond = FromStringUnsigned(XmlGetValue(answer, "CardTimeOutSecond"));
  reply.lastAccountTime = FromStringUnsigned(XmlGetValue(answer, "LastAccountTime"));
  return reply;
}

StateChangeList ParseStateList(const std::string& answer) {
  const std::string children = XmlGetValue(answer, "STATELIST");
  StateChangeList items;
  std::string tag;
  std::string value;
  for (size_t pos = 0; XmlSplitChildren(children, tag, value, pos);) {
    items.push_back(StateChangeItem{FromStringUnsigned(tag), FromStringSigned(XmlGetValue(value, "OLDSTATE")),
                                    FromStringSigned(XmlGetValue(value, "NEWSTATE"))});
  }
  return items;
}
