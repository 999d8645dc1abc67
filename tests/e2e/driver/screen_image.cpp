/*
 * Captures screen pixels, draws icons, compares pictures and writes them as BMP files.
 * CaptureScreen and RenderIcon both go through DrawImage, which lets GDI draw into a temporary
 * bitmap and copies the result into an Image. From then on the pixels are plain memory, free of
 * GDI objects. DIB section, Image and BMP file share one layout, 24-bit rows stored bottom-up and
 * padded to four bytes, so pixels pass between them as whole blocks.
 */
#include "driver/screen_image.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/driver_error.h"
#include "support/files.h"

namespace kelvora::e2e {
namespace {

// Owners of the GDI objects a capture needs; each gives its object back on every path.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {
    if (dc_ == nullptr) ThrowLastError("cannot open the screen");
  }
  // A DC from GetDC is given back with ReleaseDC; DeleteDC is for created ones such as MemoryDc's.
  ~ScreenDc() { ReleaseDC(nullptr, dc_); }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

class MemoryDc {
 public:
  explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {
    if (dc_ == nullptr) ThrowLastError("cannot create a memory device context");
  }
  ~MemoryDc() { DeleteDC(dc_); }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// A DIB section whose pixels GDI draws into; copied out into an Image afterwards.
class DibSection {
 public:
  DibSection(HDC dc, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up, as BMP files keep rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // The pixel memory behind bits_ belongs to the bitmap and is gone once DeleteObject has run.
    bitmap_ = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_ == nullptr) ThrowLastError("cannot create a bitmap");
  }
  ~DibSection() { DeleteObject(bitmap_); }
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
  HBITMAP Get() const { return bitmap_; }
  const void* Bits() const { return bits_; }

 private:
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
};

// Selects an object into a DC for one scope and then puts the previous one back. GDI does not
// delete a bitmap that is still selected, so a Selection must end before its DibSection does.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(dc_, previous_); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Draws into a fresh 24-bit bitmap of the given size with `draw(memoryDc)`, then copies the
// pixels out.
template <typename Draw>
Image DrawImage(int width, int height, Draw&& draw) {
  // Keeps zero and negative sizes away from the Image constructor, whose casts to std::size_t
  // would turn a negative one into a huge one.
  if (width <= 0 || height <= 0) throw DriverError("empty picture", 0);
  const ScreenDc screen;
  const MemoryDc memory(screen.Get());
  const DibSection dib(memory.Get(), width, height);
  {
    const Selection selected(memory.Get(), dib.Get());
    draw(screen.Get(), memory.Get());
    // GDI may batch drawing calls; without the flush the direct read of the bits below could miss
    // some.
    GdiFlush();
  }
  Image image(width, height);
  // One copy is enough because Image pads its rows exactly as the DIB section does.
  std::memcpy(image.Bits(), dib.Bits(), image.Bytes().size());
  return image;
}

}  // namespace

Image::Image(int width, int height)
    : width_(width),
      height_(height),
      stride_((static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}),
      bits_(stride_ * static_cast<std::size_t>(height)) {}

COLORREF Image::Pixel(int x, int y) const {
  // Here y counts from the top while rows are stored from the bottom: with height 10, y 0 reads
  // row 9. The coordinates are not checked, so callers must stay inside the picture.
  const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
  const std::uint8_t* p = bits_.data() + row * stride_ + static_cast<std::size_t>(x) * 3;
  // Bytes lie in the order blue, green, red.
  return RGB(p[2], p[1], p[0]);
}

Image Image::Mirrored() const {
  Image mirrored(width_, height_);
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* from = bits_.data() + static_cast<std::size_t>(y) * stride_;
    std::uint8_t* to = mirrored.bits_.data() + static_cast<std::size_t>(y) * stride_;
    for (int x = 0; x < width_; ++x) {
      // Moves whole three-byte pixels, so the channel order survives; in a row of width 4, pixel 0
      // lands at 3.
      std::memcpy(to + static_cast<std::size_t>(width_ - 1 - x) * 3,
                  from + static_cast<std::size_t>(x) * 3, 3);
    }
  }
  return mirrored;
}

Image CaptureScreen(const RECT& rect) {
  // The right and bottom edges are exclusive, so the plain difference is the size; an empty
  // rectangle makes DrawImage throw.
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  return DrawImage(width, height, [&](HDC screen, HDC memory) {
    if (!BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY)) {
      ThrowLastError("cannot copy the screen");
    }
  });
}

Image CaptureScreen() {
  // These metrics measure the primary monitor, whose top left corner is (0, 0).
  return CaptureScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

Image RenderIcon(HICON icon, int width, int height, COLORREF background) {
  return DrawImage(width, height, [&](HDC, HDC memory) {
    const RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(background);
    // Painted before the icon, because the background shows through wherever the icon is
    // transparent.
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIconEx(memory, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  });
}

double MeanDifference(const Image& a, const Image& b) {
  // Pictures of different size count as wholly different: 255 is the largest mean possible.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 255.0;
  double total = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const COLORREF p = a.Pixel(x, y);
      const COLORREF q = b.Pixel(x, y);
      total += std::abs(GetRValue(p) - GetRValue(q)) + std::abs(GetGValue(p) - GetGValue(q)) +
               std::abs(GetBValue(p) - GetBValue(q));
    }
  }
  // Averages over three channels per pixel: in a 2 by 1 picture, a single channel off by 30 gives
  // 30 / 6 = 5.
  return total / (3.0 * a.Width() * a.Height());
}

bool WaitForSteadyPicture(const RECT& rect, Duration timeout) {
  // Three equal looks 50 ms apart: a window shown but not yet painted changes within that.
  constexpr int kEqualLooks = 3;
  std::vector<std::uint8_t> last;
  int equal = 0;
  return WaitUntil(
      [&] {
        Image now = CaptureScreen(rect);
        // A changed picture restarts the count at 1, since the new look counts itself: looks A, B,
        // B, B give 1, 1, 2, 3. The first look meets an empty `last` and so starts at 1.
        equal = now.Bytes() == last ? equal + 1 : 1;
        last = now.Bytes();
        return equal >= kEqualLooks;
      },
      timeout);
}

void SaveBmp(const Image& image, const std::filesystem::path& file) {
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = image.Width();
  info.biHeight = image.Height();
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(image.Bytes().size());

  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;  // "BM"
  // Pixels start after both headers, 14 + 40 = 54 bytes in. A 5 by 2 picture has 2 rows of 16
  // bytes, making a file of 86.
  header.bfOffBits = sizeof(header) + sizeof(info);
  header.bfSize = header.bfOffBits + info.biSizeImage;

  std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
  bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
  bytes.append(reinterpret_cast<const char*>(image.Bytes().data()), image.Bytes().size());
  test_support::WriteBytes(file.wstring(), bytes);
}

}  // namespace kelvora::e2e
