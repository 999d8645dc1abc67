/*
 * Turns a drive character into a root path, asks for the free bytes there and scales them to
 * megabytes.
 */
#include "wizard/free_megabytes.h"

#include <string>

namespace kelvora::wizard {

std::int64_t FreeMegabytes(char16_t drive, const platform::DiskSpace& disks) {
  // Clearing bit 0x20 upper-cases an ASCII letter: "c" (0x63) becomes "C" (0x43), number 3.
  if (drive >= u'a' && drive <= u'z') drive = static_cast<char16_t>(drive & ~0x20);
  const int number = static_cast<int>(drive) - 64;
  std::int64_t bytes = -1;
  if (number >= 0 && number <= 255) {
    const std::u16string root = number == 0 ? std::u16string() : std::u16string{drive, u':', u'\\'};
    bytes = disks.FreeBytesAvailable(root).value_or(-1);
  }
  // Signed division truncating toward zero: -1 bytes gives 0 megabytes.
  return bytes / 1024 / 1024;
}

}  // namespace kelvora::wizard
