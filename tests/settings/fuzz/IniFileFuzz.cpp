// Reads arbitrary settings files: nothing may crash, no value may exceed the reader's limit, and
// writing one clean key must leave every other key as it was.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "IniFile.h"

namespace {

const char* const Keys[] = {"EditATxt", "a", "FORM", "CheckBoxOnline", "", "x y"};

QString ScratchPath() {
  return QDir::tempPath() + QStringLiteral("/lorvex-fuzz-%1.ini").arg(getpid());
}

void Check(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input = ScratchPath();
  {
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly))
      return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  IniFile file(input);
  QByteArray before[std::size(Keys)];
  for (std::size_t i = 0; i < std::size(Keys); ++i) {
    before[i] = file.ReadString("FORM", Keys[i], "\x01");
    Check(before[i].size() <= IniFile::MaxValueLength);
    file.ReadInteger("form", Keys[i], 0);
  }

  const QByteArray value = QByteArray("v") + QByteArray::number(size);
  file.WriteString("FORM", "Probe", value);
  file.UpdateFile();
  const IniFile written(input);
  Check(written.ReadString("FORM", "Probe", {}) == value);
  for (std::size_t i = 0; i < std::size(Keys); ++i)
    Check(written.ReadString("FORM", Keys[i], "\x01") == before[i]);
  QFile::remove(input);  // nothing is left behind in the shared temporary folder
  return 0;
}
