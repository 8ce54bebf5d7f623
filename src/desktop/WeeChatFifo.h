#pragma once

#include <QStringList>

#include "ChatClient.h"

// WeeChat through its fifo plugin: a running WeeChat reads commands from a named pipe
// weechat_fifo_<pid> in its runtime folder; a line "*" + command runs the command in its current
// buffer. Found means such a pipe of this user's has a reader.
class WeeChatFifo : public ChatClient {
public:
  // The longest command handed over: with "*" and the line feed the line fits one atomic write.
  static constexpr int MaxCommandLength = 4094;

  QString Name() const override { return QStringLiteral("WeeChat"); }
  bool FindChatClient() override;
  void SendToChatClient(const QByteArray& command) override;

  // The line written for a command: cut at its first line break and at MaxCommandLength bytes
  // (never inside a character), "*" before it, a line feed after it.
  static QByteArray CommandLine(const QByteArray& command);

private:
  // Where WeeChat keeps its pipe: the runtime folder of the XDG layout, the cache folder where
  // no runtime folder is set, and the home folder of older versions.
  static QStringList PipeFolders();
  // An open write end of a pipe with a reader, or -1.
  int OpenPipe() const;
};
