#pragma once

#include <cstdint>

#include "platform/disk_space.h"

namespace kelvora::wizard {

// The free megabytes available to the user on the drive named by one character: a to z are
// upper-cased, the drive number is the character's code minus 64 (so "@" is the current
// drive), and a drive that cannot be queried counts as -1 bytes, which divides to 0.
std::int64_t FreeMegabytes(char16_t drive, const platform::DiskSpace& disks);

// The folder's drive has room for the product when it holds more than the required megabytes
// plus a margin of 10.
inline bool HasRoomFor(std::int64_t availableMegabytes, std::int64_t requiredMegabytes) {
  return availableMegabytes > requiredMegabytes + 10;
}

}  // namespace kelvora::wizard
