/*
 * Turns a card text into a ticket text, signing after the card's content is copied in.
 */
#include "service/foundation/login_identity.h"

std::string MakeTicketText(const std::string& cardText, const CardCheck& check) {
  SignedCard card;
  card.Clear();
  card.FromBase64(cardText);
  CardTicket ticket;
  ticket.CopyFromCard(card);
  ticket.Sign(check);
  return ticket.ToBase64();
}
