#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class ServerProcess;

// A network namespace of the test's own whose resolver (/etc/netns/<name>/resolv.conf) is a name
// server that reads every query and never answers, and whose hosts file names DualStackName at
// ::1 and 127.0.0.1. A test runs a copy of itself inside it, where the lookup of any other name
// hangs. The namespace, its files and the name server go when this ends.
class SilentResolver {
public:
  static constexpr const char* DualStackName = "dual-stack.lorvex.test";

  SilentResolver();
  ~SilentResolver();
  SilentResolver(const SilentResolver&) = delete;
  SilentResolver& operator=(const SilentResolver&) = delete;

  // False where namespaces cannot be made (not root): the test skips.
  bool Made() const { return made_; }
  // True in the copy that runs inside.
  static bool Inside();
  // Runs the one test of this program in a copy inside the namespace; true when it passed. Its
  // output is kept.
  bool RunInside(const QString& testName, QString& output);
  // True once the name server has read a query.
  bool Asked();

private:
  QString name_;
  QString folder_;
  bool made_ = false;
  std::unique_ptr<ServerProcess> nameServer_;
};
