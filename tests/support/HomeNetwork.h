#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A home network made of two network namespaces of the test's own joined by a veth pair: the
// server's side (192.0.2.1) and the program's side (192.0.2.2), nothing else routed. The
// program's side drops every connection that comes in, as a desktop firewall or a router without
// an FTP helper does. Behind a NAT, what the program sends reaches the server from 192.0.2.3, as
// from a router's public address. Everything is deleted when this ends.
class HomeNetwork {
public:
  static constexpr const char* ServerAddress = "192.0.2.1";
  enum class Translation { None, Nat };

  explicit HomeNetwork(Translation translation = Translation::None);
  ~HomeNetwork();
  HomeNetwork(const HomeNetwork&) = delete;
  HomeNetwork& operator=(const HomeNetwork&) = delete;

  // False where namespaces cannot be made (not root): the test skips.
  bool Made() const { return made_; }
  // A command line that runs the program on the server's side.
  QStringList OnServerSide(const QStringList& command) const;
  // Runs the work on a thread whose sockets live on the program's side.
  void RunOnProgramSide(const std::function<void()>& work) const;
  // Runs the work on this thread, moved to the program's side for it (with every thread it
  // starts meanwhile), so a window's event loop can run there.
  void RunHereOnProgramSide(const std::function<void()>& work) const;

private:
  // Moves this thread's sockets to the network namespace at the path.
  static void Enter(const QString& space);

  QString server_;
  QString program_;
  bool made_ = false;
};
