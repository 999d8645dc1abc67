#pragma once

#include <array>

namespace kelvora::startup {

// The files setup needs beside itself, tested in this order; the first missing one is reported.
inline constexpr std::array<const char16_t*, 10> kPayloadFiles = {
    u"KData.pak", u"unrar.dll", u"KCore.pak", u"CompMod.pak", u"GdiPlus.dll",
    u"setup.ini", u"Farsi.exe", u"la_fa.txt", u"la_en.txt",   u"msvcr71.dll"};

// The payload files whose size and SHA-256 Setup.ini may record (all but Setup.ini itself), in
// the order they are compared.
inline constexpr std::array<const char16_t*, 9> kRecordedPayloadFiles = {
    u"KData.pak", u"unrar.dll", u"KCore.pak", u"CompMod.pak", u"GdiPlus.dll",
    u"Farsi.exe", u"la_fa.txt", u"la_en.txt", u"msvcr71.dll"};

// The keys in Setup.ini's [Setup] section: "<file>.Size" (bytes, decimal) and "<file>.SHA256"
// (64 hexadecimal digits), e.g. "KData.pak.Size=1234" and "KData.pak.SHA256=9f86...".
inline constexpr char16_t kSizeKeySuffix[] = u".Size";
inline constexpr char16_t kDigestKeySuffix[] = u".SHA256";

}  // namespace kelvora::startup
