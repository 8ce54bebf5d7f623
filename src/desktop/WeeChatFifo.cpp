#include "WeeChatFifo.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChatLog.h"

namespace {

QString EnvironmentFolder(const char* name, const QString& fallback) {
  const QString value = qEnvironmentVariable(name);
  return value.isEmpty() ? fallback : value;
}

// A write to a pipe whose reader has just left raises SIGPIPE, which would end the program: it is
// held back for this thread while writing and any one raised is taken away. Returns 0, or the
// error number of a write that failed.
int WriteWithoutSigpipe(int descriptor, const QByteArray& bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const ssize_t written = ::write(descriptor, bytes.constData(), static_cast<size_t>(bytes.size()));
  const int error = written < 0 ? errno : 0;
  if (error == EPIPE) {
    const timespec none{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

}  // namespace

QStringList WeeChatFifo::PipeFolders() {
  const QString home = QDir::homePath();
  QStringList folders;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty())
    folders << runtime + QStringLiteral("/weechat");
  folders << EnvironmentFolder("XDG_CACHE_HOME", home + QStringLiteral("/.cache")) +
                 QStringLiteral("/weechat")
          << home + QStringLiteral("/.weechat");
  return folders;
}

QByteArray WeeChatFifo::CommandLine(const QByteArray& command) {
  QByteArray text = command.left(command.indexOf('\n') >= 0 ? command.indexOf('\n') : command.size());
  const qsizetype cr = text.indexOf('\r');
  if (cr >= 0)
    text.truncate(cr);
  if (text.size() > MaxCommandLength) {
    qsizetype end = MaxCommandLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;  // not inside a UTF-8 character
    text.truncate(end);
  }
  return '*' + text + '\n';
}

int WeeChatFifo::OpenPipe() const {
  for (const QString& folder : PipeFolders()) {
    const QStringList pipes = QDir(folder).entryList({QStringLiteral("weechat_fifo_*")},
                                                     QDir::System | QDir::Files | QDir::NoSymLinks);
    for (const QString& name : pipes) {
      const QByteArray path = QFile::encodeName(folder + u'/' + name);
      // A link, even to a pipe, is not WeeChat's: it may lead into another program's pipe.
      const int descriptor =
          ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
      if (descriptor < 0)
        continue;  // ENXIO: no reader, the WeeChat that made it has gone
      struct stat status {};
      // Only a pipe of this user's takes commands, never a file or another user's pipe.
      if (::fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode) &&
          status.st_uid == ::getuid())
        return descriptor;
      ::close(descriptor);
    }
  }
  return -1;
}

bool WeeChatFifo::FindChatClient() {
  const int descriptor = OpenPipe();
  if (descriptor < 0)
    return false;
  ::close(descriptor);
  return true;
}

void WeeChatFifo::SendToChatClient(const QByteArray& command) {
  const int descriptor = OpenPipe();
  if (descriptor < 0) {
    qCWarning(ChatLog) << "Announcement not sent: no running WeeChat with its fifo pipe";
    return;
  }
  // One line of at most PIPE_BUF bytes: it is written whole or not at all.
  if (const int error = WriteWithoutSigpipe(descriptor, CommandLine(command)))
    qCWarning(ChatLog).noquote() << "Announcement not sent to WeeChat:"
                                 << QString::fromLocal8Bit(std::strerror(error));
  ::close(descriptor);
}
