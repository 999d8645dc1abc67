// The licence files decoded by their byte-order mark and split into lines.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "wizard/licence_text.h"

namespace {

// The file as the text-file adapter would hand it over; ANSI is taken as Latin-1 here.
class OneFile final : public kelvora::platform::TextFiles {
 public:
  explicit OneFile(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::string> ReadAllBytes(const std::u16string& /*path*/) const override {
    return std::string(bytes_);
  }
  std::u16string DecodeAnsi(std::string_view bytes) const override {
    std::u16string text;
    for (const char c : bytes) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return text;
  }
  void WriteAllBytes(const std::u16string& /*path*/, std::string_view /*bytes*/) override {}
  std::string EncodeAnsi(const std::u16string& /*text*/) const override { return {}; }

 private:
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvora::fuzz::Require;
  const OneFile file(kelvora::fuzz::Bytes(data, size));
  const std::vector<std::u16string> lines = kelvora::wizard::LoadLicenceLines(u"la_en.txt", file);
  // Lines never carry their breaks, and there are never more lines than characters plus one.
  std::size_t characters = 0;
  for (const std::u16string& line : lines) {
    Require(line.find(u'\r') == std::u16string::npos && line.find(u'\n') == std::u16string::npos);
    characters += line.size();
  }
  Require(characters <= size);
  return 0;
}
