#pragma once

namespace kelvora::lib {

// The program's title: the wizard window's caption and the caption of the box that shows an
// error raised by a platform operation.
inline constexpr char16_t kApplicationTitle[] = u"Kelvora Dictionary Setup";

}  // namespace kelvora::lib
