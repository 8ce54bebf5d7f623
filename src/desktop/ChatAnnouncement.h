#pragma once

#include <QString>

#include "ChatControls.h"

class ChatClient;
struct PublishState;

// The text with every occurrence of the token replaced, left to right without overlap; a
// replacement is never searched again, and an empty token leaves the text as it is.
QString ReplaceAll(const QString& token, const QString& replacement, const QString& text);

// Announces the camera in a running chat client: the text of EditIrcAc with its placeholders
// filled in from the publishing state, handed to the client as a typed command.
class ChatAnnouncement {
public:
  ChatAnnouncement(const ChatControls& controls, const PublishState& state, ChatClient& client)
      : controls_(controls), state_(state), client_(client) {}

  void RefreshChatClientState();
  void ButtonIrcAcClick();
  // The command for the current state: %d, %u, %i, %s and %r filled in, in this order.
  QString FilledText() const;

private:
  ChatControls controls_;
  const PublishState& state_;
  ChatClient& client_;
};
