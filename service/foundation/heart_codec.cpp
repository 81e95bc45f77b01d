/*
 * Translates between the tagged texts of the log-in and the datagrams exchanged with heartbeat
 * servers. Outgoing, the elements of the text pick the message class; incoming, the type byte
 * does, and that class then parses the content or refuses it.
 */
#include "service/foundation/heart_codec.h"

#include "common/tagged_text.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_requests.h"

using namespace svcxml;

bool PackHeartText(const std::string& text, VornMsgDatagram& out) {
  out.clear();
  if (XmlFindElement(text, "Card")) {
    VornMsgCard card;
    return card.UnPackXML(text) && card.Pack(out) > 0;
  }
  if (XmlGetValue(text, "Cmd") == "HI_LOAD") {
    VornMsgHiLoad query;
    return query.UnPackXML(text) && query.Pack(out) > 0;
  }
  return false;
}

bool UnpackHeartAnswer(const uint8_t* data, size_t length, std::string& text) {
  // Must come first, because the type byte is read from inside the head.
  if (length < VORN_HEAD_MSG_SIZE) return false;
  switch (data[3]) {  // the type byte of the head
    case VORN_MSG_ACK_CARD: {
      VornMsgAckCard answer;
      if (!answer.UnPack(data, length)) return false;
      text = answer.PackXML();
      return true;
    }
    case VORN_MSG_LOAD: {
      VornMsgLoad answer;
      if (!answer.UnPack(data, length)) return false;
      text = answer.PackXML();
      return true;
    }
    default:
      return false;
  }
}
