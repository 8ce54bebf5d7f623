/*
 * Sends commands over the control socket and reads numbered replies, leaving the reply grammar to
 * the subclass through EndsReply and Shown. Command and CommandBy write one line and read its
 * reply; ReadReplyLines gathers lines until EndsReply says the reply is complete. A failed send or
 * read closes the connection unless an abort is raised, so a late reply is never taken as the
 * answer to a later command.
 */
#include "LineProtocolClient.h"

#include <algorithm>
#include <cctype>

#include "LineBreak.h"
#include "NetError.h"

void LineProtocolClient::SetServer(const std::string& host, int port, const std::string& user,
                                   const std::string& password) {
  // All three are checked before any is stored, so a refused value leaves the previous server
  // settings unchanged.
  RequireOneLine(host, names_.host);
  RequireOneLine(user, names_.user);
  RequireOneLine(password, names_.password);
  host_ = host;
  port_ = port;
  user_ = user;
  password_ = password;
}

bool LineProtocolClient::StartsWithCode(const std::string& line) {
  return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
         std::isdigit(static_cast<unsigned char>(line[1])) &&
         std::isdigit(static_cast<unsigned char>(line[2]));
}

void LineProtocolClient::Connect() {
  control_.Connect(host_, port_, ConnectTimeLimit);
}

LineProtocolClient::Reply LineProtocolClient::ReadReply() {
  return ReadReply(Socket::In(replyLimit_));
}

LineProtocolClient::Reply LineProtocolClient::ReadReply(Socket::Deadline deadline) {
  try {
    return ReadReplyLines(deadline);
  } catch (const NetError&) {
    // A reply late or garbled would be read as the answer to the next command: this connection
    // is done. An aborted one stays open for the goodbye.
    if (!abort_.Raised())
      control_.Close();
    throw;
  }
}

LineProtocolClient::Reply LineProtocolClient::ReadReplyLines(Socket::Deadline deadline) {
  Reply reply;
  std::size_t size = 0;
  for (;;) {
    std::string line = control_.ReadLine(deadline);
    const bool last = EndsReply(reply, line);  // a first line that passes begins with a code
    size += line.size();
    // The limit is summed over every line of one reply, not applied per line.
    if (size > MaxReplySize)
      throw NetError("Reply too long");
    if (reply.lines.empty())
      reply.code = std::stoi(line.substr(0, 3));
    reply.lines.push_back(std::move(line));
    if (last)
      return reply;
  }
}

LineProtocolClient::Reply LineProtocolClient::Command(const std::string& line) {
  return CommandBy(line, Socket::In(replyLimit_));
}

LineProtocolClient::Reply LineProtocolClient::CommandBy(const std::string& line,
                                                        Socket::Deadline deadline) {
  try {
    control_.SendAll(line + "\r\n", deadline);
  } catch (const NetError&) {
    if (!abort_.Raised())
      control_.Close();
    throw;
  }
  // The reply shares the send's deadline, so a slow send shortens the wait for the answer.
  return ReadReply(deadline);
}

void LineProtocolClient::Expect(const Reply& reply, std::initializer_list<int> accepted,
                                const std::string& what) const {
  // A code outside the list raises with the whole reply as Shown formats it; an empty list refuses
  // every reply.
  if (std::find(accepted.begin(), accepted.end(), reply.code) == accepted.end())
    throw NetError(what + " refused: " + Shown(reply));
}
