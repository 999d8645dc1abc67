#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_files.h"

namespace kelvora::wizard {

// Decodes a licence file by its byte-order mark (FF FE UTF-16 LE, FE FF UTF-16 BE, EF BB BF
// UTF-8; the mark is not part of the text); without a mark the bytes are ANSI text.
std::u16string DecodeLicenceBytes(std::string_view bytes, const platform::TextFiles& files);

// Splits text into lines at CR LF, LF or CR.
std::vector<std::u16string> SplitLines(std::u16string_view text);

// The licence file's lines; no lines when the file cannot be read.
std::vector<std::u16string> LoadLicenceLines(const std::u16string& path,
                                             const platform::TextFiles& files);

}  // namespace kelvora::wizard
