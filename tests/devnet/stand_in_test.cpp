// The stand-in servers, each on its own: what they answer and what they refuse.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "devnet/account_book.h"
#include "devnet/devnet_log.h"
#include "devnet/heartbeat_server.h"
#include "devnet/update_web_server.h"
#include "devnet/user_server.h"
#include "platform/clock.h"
#include "service/messages/net_socket.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_requests.h"
#include "service/messages/signed_card.h"
#include "tests/support/card_text.h"

using namespace svcxml;

namespace {

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([this](const std::string& line) { log.push_back(line); });
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }
  platform::Clock clock;  // the stand-ins' time
  AccountBook accounts;
  std::vector<std::string> log;
};

TEST(RequestedPath, RequestLines) {
  EXPECT_EQ(RequestedPath("GET /file/vorn-svr.vrx HTTP/1.0"), "/file/vorn-svr.vrx");
  EXPECT_EQ(RequestedPath("GET http://127.0.0.1/file/vorn-svr.vrx HTTP/1.0"), "/file/vorn-svr.vrx");
  EXPECT_EQ(RequestedPath("GET http://127.0.0.1:8080/a HTTP/1.0"), "/a");
  EXPECT_EQ(RequestedPath("GET http://127.0.0.1 HTTP/1.0"), "");
  EXPECT_EQ(RequestedPath("POST /a HTTP/1.0"), "");
  EXPECT_EQ(RequestedPath("POST /a HTTP/1.1", "POST"), "/a");
  EXPECT_EQ(RequestedPath("GET /a HTTP/1.1", "POST"), "");
  EXPECT_EQ(RequestedPath("GET a HTTP/1.0"), "");
  EXPECT_EQ(RequestedPath("GET /a"), "");
}

// One request on a fresh connection, and everything the server sends until it closes.
std::string Fetch(uint16_t port, const std::string& request) {
  platform::Clock clock;
  NetSocket socket(clock);
  socket.CreateTcp();
  socket.SetTimeout(2000);
  // The text stands in for an answer, so a failed connection shows up in the caller's comparison
  // as readable words instead of an empty string.
  if (socket.ConnectTo("127.0.0.1", port) != 0) return "no connection";
  socket.SendAll(request.data(), static_cast<int>(request.size()));
  std::string answer;
  char buffer[4096];
  // The end of the answer is the server's close, not its Content-Length, so bytes sent beyond the
  // stated length would show in the comparison. A result of zero or less ends the loop, and the
  // timeout set above bounds the wait for a server that stays silent.
  for (int n; (n = socket.Receive(buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  return answer;
}

// The four requests differ in outcome (a file, an unknown path, a refused method, a raw answer),
// yet each must leave one log line, while the count for a path takes only the requests that were
// accepted for it.
TEST_F(StandInTest, WebServerAnswersGetsAndLogsEach) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  web.SetFile("/file/x", "hello");
  // Two bare line feeds end the request head just as two CRLF pairs do, and the absolute address
  // is served, counted and logged under its plain path "/file/x".
  EXPECT_EQ(Fetch(web.Port(), "GET http://127.0.0.1/file/x HTTP/1.0\n\n"),
            "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 5\r\nAccept-Ranges: "
            "bytes\r\n\r\nhello");
  // Searching backwards from position 0 can match only at the start, so this checks the status
  // line's beginning and leaves the rest of the answer open.
  EXPECT_EQ(Fetch(web.Port(), "GET /missing HTTP/1.0\r\n\r\n").rfind("HTTP/1.0 404 ", 0), 0u);
  EXPECT_EQ(Fetch(web.Port(), "DELETE /file/x HTTP/1.0\n\n").rfind("HTTP/1.0 400 ", 0), 0u);
  // A raw answer takes the place of the file at the same path and goes out exactly as given, with
  // no status line or headers added.
  web.SetRawAnswer("/file/x", "garbage");
  EXPECT_EQ(Fetch(web.Port(), "GET /file/x HTTP/1.0\n\n"), "garbage");
  // The two are the GET of the file and the GET of the raw answer; the refused DELETE named the
  // same path but does not count.
  EXPECT_EQ(web.Requests("/file/x"), 2);
  web.Stop();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].rfind("web: GET /file/x from 127.0.0.1:", 0), 0u) << log[0];
}

// A file answers HEAD with the head a GET gets, and a GET with one run of bytes in its "Range" with
// that run, as web servers do: an HTTP download asks the size with HEAD and then fetches the file
// run by run.
TEST_F(StandInTest, WebServerAnswersHeadAndRangesOfAFile) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  web.SetFile("/file/x", "0123456789");
  const std::string type = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n";
  EXPECT_EQ(Fetch(web.Port(), "HEAD /file/x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
            type + "Content-Length: 10\r\nAccept-Ranges: bytes\r\n\r\n");
  // With no file at this path, the length of 10 describes the 404's own body, which HEAD leaves
  // out. There is no Accept-Ranges line, as that goes with files.
  EXPECT_EQ(Fetch(web.Port(), "HEAD /missing HTTP/1.1\r\n\r\n"),
            "HTTP/1.0 404 Not Found\r\nContent-Type: application/octet-stream\r\nContent-Length: 10\r\n\r\n");
  struct Case {
    const char* range;
    const char* answer;  // after the content type
  };
  const std::string partial = "HTTP/1.0 206 Partial Content\r\nContent-Type: application/octet-stream\r\n";
  // Both ends of a run are inclusive, so 2-5 is 5 - 2 + 1 = 4 bytes. An open end or one past the
  // file stops at the last byte, 9, and "-3" counts from the end: 10 - 3 = 7, giving 7-9.
  for (const Case& c : {
           Case{"bytes=2-5", "Content-Length: 4\r\nContent-Range: bytes 2-5/10\r\nAccept-Ranges: bytes\r\n\r\n2345"},
           Case{"bytes=8-", "Content-Length: 2\r\nContent-Range: bytes 8-9/10\r\nAccept-Ranges: bytes\r\n\r\n89"},
           Case{"bytes=7-99", "Content-Length: 3\r\nContent-Range: bytes 7-9/10\r\nAccept-Ranges: bytes\r\n\r\n789"},
           Case{"bytes=-3", "Content-Length: 3\r\nContent-Range: bytes 7-9/10\r\nAccept-Ranges: bytes\r\n\r\n789"},
       }) {
    // The lower-case name and the two spaces are deliberate input: header names match in any case,
    // and blanks before the value are skipped.
    EXPECT_EQ(Fetch(web.Port(), std::string("GET /file/x HTTP/1.1\r\nrange:  ") + c.range + "\r\n\r\n"),
              partial + c.answer)
        << c.range;
  }
  EXPECT_EQ(Fetch(web.Port(), "GET /file/x HTTP/1.1\r\nRange: bytes=10-12\r\n\r\n"),
            "HTTP/1.0 416 Range Not Satisfiable\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            "0\r\nContent-Range: bytes */10\r\n\r\n");
  // Several runs are passed over: the whole file.
  EXPECT_EQ(Fetch(web.Port(), "GET /file/x HTTP/1.1\r\nRange: bytes=0-1,4-5\r\n\r\n"),
            type + "Content-Length: 10\r\nAccept-Ranges: bytes\r\n\r\n0123456789");
  // One HEAD, four single runs, the unsatisfiable run and the request for several runs make 7; the
  // HEAD for the missing path is not among them.
  EXPECT_EQ(web.Requests("/file/x"), 7);
  web.Stop();
  // The logged size is that of the body a GET would get, though HEAD sent none of it.
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& line) {
                           return line.rfind("web: HEAD /file/x from 127.0.0.1:", 0) == 0 &&
                                  line.find("-> 200 (10 bytes)") != std::string::npos;
                         }),
            log.end());
}

// Three outcomes are kept apart. A well-formed run that touches no byte is unsatisfiable: a start
// at or past the size, a suffix of 0, or anything of an empty file. A value that is malformed,
// reversed, in another unit or made of several runs is ignored, and the whole file is meant. The
// 20-digit start does not fit in 64 bits and counts as malformed rather than wrapping round to a
// small number.
TEST(RangeOf, OneRunOfBytesOrTheWholeFile) {
  struct Case {
    const char* value;
    uint64_t size;
    ByteRange::Kind kind;
    uint64_t first;
    uint64_t last;
  };
  const Case cases[] = {
      {"", 10, ByteRange::kWhole, 0, 0},
      {"bytes=0-0", 10, ByteRange::kPart, 0, 0},
      {"Bytes=0-9", 10, ByteRange::kPart, 0, 9},
      {"bytes=3-", 10, ByteRange::kPart, 3, 9},
      {"bytes=3-1000", 10, ByteRange::kPart, 3, 9},
      {"bytes=-4", 10, ByteRange::kPart, 6, 9},
      {"bytes=-40", 10, ByteRange::kPart, 0, 9},
      {"bytes=10-", 10, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=-0", 10, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=0-", 0, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=5-2", 10, ByteRange::kWhole, 0, 0},
      {"bytes=1-2,4-5", 10, ByteRange::kWhole, 0, 0},
      {"items=1-2", 10, ByteRange::kWhole, 0, 0},
      {"bytes=a-2", 10, ByteRange::kWhole, 0, 0},
      {"bytes=-", 10, ByteRange::kWhole, 0, 0},
      {"bytes=99999999999999999999-", 10, ByteRange::kWhole, 0, 0},
  };
  for (const Case& c : cases) {
    const ByteRange range = RangeOf(c.value, c.size);
    EXPECT_EQ(range.kind, c.kind) << c.value;
    // The first and last positions mean something only for a part; the zeros in the other rows are
    // fillers and are not compared.
    if (c.kind == ByteRange::kPart) {
      EXPECT_EQ(range.first, c.first) << c.value;
      EXPECT_EQ(range.last, c.last) << c.value;
    }
  }
}

// A form posted to a routed path reaches the route as its body, as long as its Content-Length
// says; a POST without a whole body, or of a path with no route, is refused.
TEST_F(StandInTest, WebServerHandsAPostedFormToItsRoute) {
  UpdateWebServer web;
  web.SetRequestDeadline(1000);  // within the client's 2 s, for the body that never comes whole
  ASSERT_TRUE(web.Start(0));
  std::vector<std::string> taken;
  web.SetRoute("/form.html", [&](const std::string& fields) {
    taken.push_back(fields);
    UpdateWebServer::RouteAnswer answer;
    answer.body = "took " + fields;
    answer.summary = "form";
    return answer;
  });
  // The stated length of 13 covers "online=1&UID=" and stops before the "12" that is sent after
  // it, so the route must not see those two bytes. The answer's length follows from that: 5 for
  // "took " plus 13 is 18.
  const std::string head =
      "POST /form.html HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type:   application/x-www-form-urlencoded\r\ncontent-length: 13\r\n\r\n";
  EXPECT_EQ(
      Fetch(web.Port(), head + "online=1&UID=12"),
      "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 18\r\n\r\ntook online=1&UID=");
  struct Refused {
    const char* why;
    std::string request;
    const char* status;
  };
  for (const Refused& c :
       {Refused{"no length", "POST /form.html HTTP/1.0\r\n\r\nonline=1", "HTTP/1.0 400 "},
        Refused{"too long", "POST /form.html HTTP/1.0\r\nContent-Length: 9000000\r\n\r\n", "HTTP/1.0 400 "},
        Refused{"body cut short", "POST /form.html HTTP/1.0\r\nContent-Length: 20\r\n\r\nabc", "HTTP/1.0 400 "},
        Refused{"no route", "POST /other.html HTTP/1.0\r\nContent-Length: 1\r\n\r\nx", "HTTP/1.0 404 "}}) {
    EXPECT_EQ(Fetch(web.Port(), c.request).rfind(c.status, 0), 0u) << c.why;
  }
  // One entry proves that none of the refused requests reached the route, not even the one whose
  // body began to arrive.
  EXPECT_EQ(taken, std::vector<std::string>{"online=1&UID="});
  web.Stop();
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& line) { return line.rfind("web: POST /form.html from ", 0) == 0; }),
            log.end());
}

TEST_F(StandInTest, LoginCardOpensOnlyWithThePassword) {
  UserServer users(accounts, clock);
  const std::string request = "<Cmd>Login</Cmd>\n<UID>10003</UID>\n<SvrPort>4321</SvrPort>\n";
  std::string summary;
  const std::string answer = users.AnswerLogin(request, 0x7F000001, summary);
  ASSERT_FALSE(XmlFindElement(answer, "Err")) << answer;

  SignedCard card;
  ASSERT_EQ(card.FromBase64(XmlGetValue(answer, "Card")), 0);
  // Unscrambling changes the card in place, so the wrong password is tried on a copy and the
  // original stays fit for the right one.
  SignedCard wrong = card;
  wrong.FromScrambledText("not-carols");
  EXPECT_NE(wrong.UserId(), 10003u);
  card.FromScrambledText("carol-pass");
  EXPECT_EQ(card.UserId(), 10003u);
  EXPECT_EQ(card.Email(), "carol@vorn.test");
  EXPECT_EQ(card.Nickname(), "carol");
  EXPECT_EQ(card.Level(), 5);
  EXPECT_EQ(card.Points(), 900u);
  EXPECT_EQ(card.Ip(), 0x7F000001u) << "the address the server sees";
  EXPECT_EQ(card.Port(), 4321);
  EXPECT_TRUE(card.HasValidCheck(testsupport::DefaultCardCheck()));
  EXPECT_NE(XmlGetValue(answer, "LastAccountTime"), "");
  // The summary is text meant for the log, so it must not carry the password.
  EXPECT_EQ(summary.find("carol-pass"), std::string::npos);

  // A node whose own address is not the one its connection came from is behind a gateway: its
  // card names no port. Its own address seen as it is keeps the port.
  const auto cardPort = [&](const std::string& myIp) {
    const std::string text =
        users.AnswerLogin(request + "<MyIP>" + myIp + "</MyIP>\n", 0xCB00710A, summary);  // seen as 203.0.113.10
    SignedCard issued;
    issued.FromBase64(XmlGetValue(text, "Card"));
    issued.FromScrambledText("carol-pass");
    return issued.Port();
  };
  EXPECT_EQ(cardPort("3221225986"), 0) << "192.0.2.2 behind 203.0.113.10";
  EXPECT_EQ(cardPort("3405803786"), 4321);

  // Without a user id the address finds the account; an unknown user is refused.
  EXPECT_FALSE(XmlFindElement(users.AnswerLogin("<UID/>\n<EmailAddr>bob@vorn.test</EmailAddr>\n", 1, summary), "Err"));
  EXPECT_TRUE(XmlFindElement(users.AnswerLogin("<UID>999</UID>\n", 1, summary), "Err"));
  EXPECT_TRUE(XmlFindElement(users.AnswerLogin("<UID/>\n<EmailAddr>x@y</EmailAddr>\n", 1, summary), "Err"));
}

// A heartbeat datagram carrying a ticket made from a card of the user.
VornMsgDatagram Heartbeat(uint32_t sender, const std::string& ticket) {
  VornMsgCard card;
  card.UnPackXML("<UID>" + std::to_string(sender) + "</UID>\n<Card>" + ticket + "</Card>\n");
  VornMsgDatagram out;
  card.Pack(out);
  return out;
}

// A ticket for uid signed at the clock's time (the stand-in judges the expiry on that clock).
std::string TicketOf(const platform::Clock& clock, uint32_t uid, bool tamper = false) {
  SignedCard card;
  card.Clear();
  card.SetUserId(uid);
  card.SetNickname("someone");
  // The card is signed before the ticket is copied from it, and the ticket is then signed itself,
  // as it carries a check value of its own over the copied fields.
  card.Sign(testsupport::DefaultCardCheck(), clock.WallSeconds());
  CardTicket ticket;
  ticket.Clear();
  ticket.CopyFromCard(card);
  ticket.Sign(testsupport::DefaultCardCheck());
  std::string text = ticket.ToBase64();
  // Swapping one character for a different letter of the Base64 alphabet keeps the text decodable
  // and its length unchanged, so the refusal comes from the check value and not from a broken
  // encoding.
  if (tamper) text[2] = text[2] == 'A' ? 'B' : 'A';
  return text;
}

// A ticket that is read but refused gets an answer with result 0, while a datagram that is no card
// message gets none at all. The ticket must belong to the sender named beside it, but a sender of
// 0 is accepted, as the ticket names its user itself.
TEST_F(StandInTest, HeartbeatServerJudgesTickets) {
  HeartbeatServer heartbeat(accounts, clock);
  heartbeat.SetLoad(7);
  struct Case {
    const char* name;
    VornMsgDatagram datagram;
    int expected;  // AckCard result, or -1 for no answer
  };
  const std::string good = TicketOf(clock, 10001);
  const std::vector<Case> cases = {
      {"valid ticket", Heartbeat(10001, good), 1},
      {"no sender id", Heartbeat(0, good), 1},
      {"check value wrong", Heartbeat(10001, TicketOf(clock, 10001, true)), 0},
      {"unknown user", Heartbeat(4242, TicketOf(clock, 4242)), 0},
      {"someone else's ticket", Heartbeat(10002, good), 0},
      {"not a ticket", Heartbeat(10001, "bm90IGEgdGlja2V0"), 0},
      {"short datagram", VornMsgDatagram(10, 0), -1},
      {"another type", VornMsgDatagram{0xD2, 0xE5, 2, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    std::string summary;
    const VornMsgDatagram answer = heartbeat.Answer(c.datagram.data(), c.datagram.size(), NetAddress{}, summary);
    if (c.expected < 0) {
      EXPECT_TRUE(answer.empty()) << c.name;
      continue;
    }
    VornMsgAckCard ack;
    ASSERT_TRUE(ack.UnPack(answer.data(), answer.size())) << c.name;
    EXPECT_EQ(ack.result, c.expected) << c.name << ": " << summary;
    EXPECT_EQ(summary.find(good), std::string::npos) << "no ticket in the log";
  }

  // 100 hours after signing the ticket has expired.
  clock.Step(360000LL * 1000);
  std::string summary;
  const VornMsgDatagram late = Heartbeat(10001, good);
  const VornMsgDatagram answer = heartbeat.Answer(late.data(), late.size(), NetAddress{}, summary);
  VornMsgAckCard ack;
  ASSERT_TRUE(ack.UnPack(answer.data(), answer.size()));
  EXPECT_EQ(ack.result, 3);

  // The load query.
  VornMsgHiLoad query;
  query.UnPackXML("<UID>10001</UID>\n");
  VornMsgDatagram bytes;
  query.Pack(bytes);
  const VornMsgDatagram load = heartbeat.Answer(bytes.data(), bytes.size(), NetAddress{}, summary);
  VornMsgLoad figure;
  ASSERT_TRUE(figure.UnPack(load.data(), load.size()));
  EXPECT_EQ(figure.load, 7);
}

TEST_F(StandInTest, HeartbeatAnswersFromThePortTheRequestCameTo) {
  HeartbeatServer heartbeat(accounts, clock);
  ASSERT_TRUE(heartbeat.Start(0, 0));
  // This clock hides the fixture's and serves only the client socket; the server was already built
  // on the fixture's.
  platform::Clock clock;
  NetSocket socket(clock);
  ASSERT_TRUE(socket.CreateUdp());
  ASSERT_EQ(socket.Bind(0, "127.0.0.1"), 0);
  socket.SetTimeout(2000);
  VornMsgHiLoad query;
  VornMsgDatagram bytes;
  query.Pack(bytes);
  for (const uint16_t port : {heartbeat.CardPort(), heartbeat.FunPort()}) {
    socket.SendTo(bytes.data(), static_cast<int>(bytes.size()), NetAddress::Resolve("127.0.0.1", port));
    uint8_t buffer[64];
    NetAddress from;
    ASSERT_EQ(socket.RecvFrom(buffer, sizeof buffer, from), 17);
    // The server listens on two ports, and a client behind a gateway may get only replies that
    // come from the port it wrote to, so each answer's source is compared with the port asked.
    EXPECT_EQ(from.HostPort(), port);
  }
  heartbeat.Stop();
  EXPECT_EQ(heartbeat.LoadQueries(), 2);
}

}  // namespace
