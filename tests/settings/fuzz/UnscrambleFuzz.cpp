// Unscrambles arbitrary stored forms: nothing may crash, the result is half as long, and every
// text comes back from its scrambled form and from its carried form (which the settings reader
// hands back without its quotes, and which holds no zero byte and no line break).
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "Scramble.h"
#include "StoredPassword.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (UnscrambleText(input).size() != input.size() / 2)
    std::abort();
  UnscrambleText(UncarryStoredForm(input));
  if (UnscrambleText(ScrambleText(input)) != input)
    std::abort();
  if (input.isEmpty())
    return 0;
  const QByteArray carried = CarryStoredForm(input);
  if (carried.front() != '"' || carried.back() != '"' || carried.contains('\0') ||
      carried.contains('\r') || carried.contains('\n'))
    std::abort();
  if (UncarryStoredForm(carried.sliced(1, carried.size() - 2)) != input)
    std::abort();
  return 0;
}
