/*
 * Derives results from one answer text at a time. No state is kept between calls: each function
 * looks up elements in the answer it is given and returns a new value. Presence is tested with
 * XmlFindElement rather than by an empty value, because an element can be there and hold nothing.
 * Numbers go from element text through StringToUInt or StringToInt straight into the record.
 */
#include "bridge/reply_records.h"

#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace bridgexml;

namespace {

// The fixed result of a password or question answer that carries "Err".
const std::string& ErrorResultText() { return GBK("错误结果..."); }

}  // namespace

const std::string& EmptyLoginErrorText() { return GBK("登录失败"); }

std::string PasswordResult(const std::string& answer) {
  return XmlFindElement(answer, answerfield::kErr) ? ErrorResultText() : XmlGetValue(answer, linkfield::kFoundPassword);
}

std::string QuestionResult(const std::string& answer) {
  return XmlFindElement(answer, answerfield::kErr) ? ErrorResultText() : XmlGetValue(answer, linkfield::kQuestion);
}

// Without a success element the path is left out even if the answer carries one, so an empty text
// stands for failure.
std::string RemovedPathResult(const std::string& answer) {
  return XmlFindElement(answer, answerfield::kSuccess) ? XmlGetValue(answer, linkfield::kPath) : std::string();
}

bool NoErrorFlag(const std::string& answer) { return !XmlFindElement(answer, answerfield::kErr); }

bool SuccessFlag(const std::string& answer) { return XmlFindElement(answer, answerfield::kSuccess); }

AccountReply ParseAccountReply(const std::string& answer) {
  return AccountReply{StringToUInt(XmlGetValue(answer, answerfield::kSid)),
                      StringToUInt(XmlGetValue(answer, linkfield::kLastTime)),
                      StringToUInt(XmlGetValue(answer, linkfield::kAccount))};
}

// The error code is searched for anywhere inside the error text, and any other error becomes
// "server error". An error text "EmailExistErr" gives {"email exists", 0}; without an error the
// text is empty and the uid is read.
RegisterReply ParseRegisterReply(const std::string& answer) {
  if (XmlFindElement(answer, answerfield::kErr)) {
    const bool exists = XmlGetValue(answer, answerfield::kErr).find("EmailExistErr") != std::string::npos;
    return RegisterReply{exists ? "email exists" : "server error", 0};
  }
  return RegisterReply{"", StringToUInt(XmlGetValue(answer, answerfield::kUid))};
}

LoginReply ParseLoginReply(const std::string& answer) {
  LoginReply reply;
  // Any "Err" element is a failure, even one that holds no text ("<Err/>" or "<Err></Err>").
  if (svcxml::XmlFindElement(answer, answerfield::kErr)) {
    reply.errorText = XmlGetValue(answer, answerfield::kErr);
    if (reply.errorText.empty()) reply.errorText = EmptyLoginErrorText();
  }
  // The two times are read on failure too; errorText alone tells failure from success.
  reply.cardTimeoutSecond = StringToUInt(XmlGetValue(answer, linkfield::kCardTimeOutSecond));
  reply.lastAccountTime = StringToUInt(XmlGetValue(answer, linkfield::kLastAccountTime));
  return reply;
}

StateChangeList ParseStateList(const std::string& answer) {
  const std::string children = XmlGetValue(answer, answerword::kStateList);
  StateChangeList items;
  std::string tag;
  std::string value;
  // Each call takes one child and moves pos on, until none is left. The child's tag is itself the
  // user's id: a child tagged 1001 holding old state 1 and new state 3 becomes {1001, 1, 3}.
  for (size_t pos = 0; XmlSplitChildren(children, tag, value, pos);) {
    items.push_back(StateChangeItem{StringToUInt(tag), StringToInt(XmlGetValue(value, linkfield::kOldState)),
                                    StringToInt(XmlGetValue(value, linkfield::kNewState))});
  }
  return items;
}
