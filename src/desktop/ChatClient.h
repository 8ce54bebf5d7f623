#pragma once

#include <QByteArray>
#include <QString>

// A running chat client that takes commands from other programs, as the user would type them
// into its input line.
class ChatClient {
public:
  virtual ~ChatClient() = default;
  // The client's own name, as the captions show it.
  virtual QString Name() const = 0;
  virtual bool FindChatClient() = 0;
  // Hands one command over; a client that has gone away meanwhile is no error.
  virtual void SendToChatClient(const QByteArray& command) = 0;
};
