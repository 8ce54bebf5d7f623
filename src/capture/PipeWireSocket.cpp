/*
 * Finds the PipeWire daemon's socket from the environment and fingerprints it with stat, so that a
 * daemon restarted at the same path can be told apart. It also gives a pipewiresrc element a
 * private connection to the daemon. That connection's fd is stored on the element as fd+1 under
 * ConnectionKey, so a missing entry, which reads as 0, means no fd. A destroy notify closes the fd
 * when the data is dropped with the element, and CopyOwnConnection decodes it the same way.
 */
#include "PipeWireSocket.h"

#include <QDir>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace PipeWireSocket {

QString Path() {
  // An absolute PIPEWIRE_REMOTE is the socket itself. Otherwise it is a name inside
  // PIPEWIRE_RUNTIME_DIR, else XDG_RUNTIME_DIR; with neither set, the result is empty.
  QString remote = qEnvironmentVariable("PIPEWIRE_REMOTE", QStringLiteral("pipewire-0"));
  if (QDir::isAbsolutePath(remote))
    return remote;
  QString folder = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR");
  if (folder.isEmpty())
    folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return folder.isEmpty() ? QString() : folder + u'/' + remote;
}

QString Identity() {
  struct stat status {};
  const QByteArray path = Path().toLocal8Bit();
  // Anything at the path that is not a socket counts as no daemon.
  if (path.isEmpty() || ::stat(path.constData(), &status) != 0 || !S_ISSOCK(status.st_mode))
    return {};
  // The inode of a removed socket is soon given to the next one: the moment it was made tells
  // them apart.
  return QStringLiteral("%1:%2:%3.%4")
      .arg(status.st_dev)
      .arg(status.st_ino)
      .arg(status.st_ctim.tv_sec)
      .arg(status.st_ctim.tv_nsec);
}

namespace {

constexpr char ConnectionKey[] = "lorvex-pipewire-connection";

int Connect() {
  const QByteArray path = Path().toLocal8Bit();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zero-initialised, so a path shorter than sun_path stays NUL-terminated; hence
  // >= rather than >.
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
    return -1;
  std::memcpy(address.sun_path, path.constData(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return -1;
  // Non-blocking: a daemon that does not accept is no reason to wait; PipeWire uses it so anyway.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void GiveOwnConnection(GstElement* source) {
  GstElementFactory* factory = gst_element_get_factory(source);
  // Every factory other than pipewiresrc is left untouched.
  if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "pipewiresrc") != 0)
    return;
  const int fd = Connect();
  if (fd < 0)
    return;
  g_object_set(source, "fd", fd, nullptr);
  g_object_set_data_full(G_OBJECT(source), ConnectionKey, GINT_TO_POINTER(fd + 1),
                         [](gpointer held) { ::close(GPOINTER_TO_INT(held) - 1); });
}

int CopyOwnConnection(GstElement* source) {
  const int held = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(source), ConnectionKey));
  // F_DUPFD_CLOEXEC with a floor of 3 keeps the copy off the standard streams.
  return held > 0 ? ::fcntl(held - 1, F_DUPFD_CLOEXEC, 3) : -1;
}

}  // namespace PipeWireSocket
