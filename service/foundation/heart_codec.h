#pragma once
// The packed forms of the heartbeat-server exchanges of the log-in: the load query (HI_LOAD) and
// the ticket (Card) go out packed; the Load and AckCard answers come back as their texts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"

// Packs a text holding "Card" as a Card message, or one holding "Cmd" "HI_LOAD" as a HI_LOAD
// message. False (out empty) for any other text or one its kind refuses.
bool PackHeartText(const std::string& text, VornMsgDatagram& out);

// The text of a received Load or AckCard datagram, told apart by the head's type. False for any
// other datagram or one its kind refuses.
bool UnpackHeartAnswer(const uint8_t* data, size_t length, std::string& text);
