#pragma once

// Pictures of the screen: test artefacts (BMP files a person looks at after a run) and the
// pixels of a control, compared with what the system would draw.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "driver/wait.h"

namespace kelvora::e2e {

// A 24-bit picture as GDI and BMP files keep it: rows bottom-up, 3 bytes per pixel in the
// order blue, green, red, each row padded to a multiple of 4 bytes.
class Image {
 public:
  Image(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t Stride() const { return stride_; }
  std::uint8_t* Bits() { return bits_.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return bits_; }

  // The colour at (x, y), counted from the top-left corner.
  COLORREF Pixel(int x, int y) const;

  // The picture flipped left to right, as a right-to-left layout draws it.
  Image Mirrored() const;

 private:
  int width_;
  int height_;
  std::size_t stride_;
  std::vector<std::uint8_t> bits_;
};

// The pixels of `rect` on the screen (screen coordinates) as they are shown now.
// Throws DriverError when the screen cannot be read.
Image CaptureScreen(const RECT& rect);

// The whole primary screen.
Image CaptureScreen();

// `icon` drawn as the system draws an icon control (DrawIconEx at its size), over `background`.
Image RenderIcon(HICON icon, int width, int height, COLORREF background);

// The mean difference per colour channel (0..255) of two pictures of the same size;
// 255 when the sizes differ.
double MeanDifference(const Image& a, const Image& b);

// Waits until the pixels of `rect` stay the same over a few looks in a row: a window found
// on the screen may not have painted itself yet. Answers whether they settled in `timeout`.
bool WaitForSteadyPicture(const RECT& rect, Duration timeout);

// Writes `image` as an uncompressed 24-bit BMP file. Throws DriverError on failure.
void SaveBmp(const Image& image, const std::filesystem::path& file);

}  // namespace kelvora::e2e
