// Pictures for the screen's DPI: the one drawn at the nearest scale at or above it, at the size
// the forms give its 96-DPI size there; between two scales the larger one drawn down (or, past
// the largest, up) by an area average that keeps transparency and solid colours, and still a
// face that a bitmap button shows.
#include <windows.h>
// After <windows.h>, which it needs.
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "platform/gui_scaling.h"
#include "platform/os_error.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/gui/pictures.h"
#include "test_resources.h"

namespace kelvora::guitest {
namespace {

using platform::win32::forms::LoadPicture;
using platform::win32::forms::Picture;

constexpr UINT kDpis[] = {96, 120, 144, 168, 192, 240};
// The DPIs of the scales pictures are drawn at, in the order of their ids.
constexpr UINT kScaleDpis[] = {96, 120, 144, 192};

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

int Scaled(int length, UINT dpi) {
  return platform::gui::ScaleLength(length, static_cast<int>(dpi));
}

std::string Hex(std::uint32_t pixel) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", pixel);
  return text;
}

// A pixel as the picture's DIB holds it: 0xAARRGGBB, colour premultiplied by alpha.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// A bitmap's pixels, top-down, read through GetDIBits (GetObject does not tell a top-down
// section from a bottom-up one). It must be a DIB section; one of fewer than 32 bits per pixel
// reads as opaque.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap, SIZE size) {
  DIBSECTION dib = {};
  EXPECT_EQ(GetObjectW(bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(dib)))
      << "not a DIB section";
  EXPECT_EQ(dib.dsBm.bmWidth, size.cx);
  EXPECT_EQ(dib.dsBm.bmHeight, size.cy);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.cx) *
                                    static_cast<std::size_t>(size.cy));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  GdiFlush();
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(
      GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.cy), pixels.data(), &info, DIB_RGB_COLORS),
      size.cy);
  DeleteDC(dc);
  if (dib.dsBm.bmBitsPixel != 32) {
    for (std::uint32_t& pixel : pixels) pixel |= 0xFF000000u;
  }
  return pixels;
}

std::vector<std::uint32_t> PixelsOf(const Picture& picture) {
  return PixelsOf(picture.bitmap.Get(), picture.size);
}

// The pixels of the test program's resource `id` as its file holds them, decoded by the system
// alone: a bitmap by LoadImage (its straight alpha premultiplied here), a PNG by WIC to
// premultiplied BGRA. What the program must show at that file's own scale.
std::vector<std::uint32_t> FilePixels(int id) {
  const platform::win32::UniqueBitmap bitmap(static_cast<HBITMAP>(
      LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (bitmap) {
    BITMAP header = {};
    GetObjectW(bitmap.Get(), sizeof(header), &header);
    std::vector<std::uint32_t> pixels =
        PixelsOf(bitmap.Get(), SIZE{header.bmWidth, header.bmHeight});
    if (header.bmBitsPixel != 32) return pixels;
    for (std::uint32_t& pixel : pixels) {
      const std::uint32_t alpha = pixel >> 24;
      std::uint32_t premultiplied = alpha << 24;
      for (int byte = 0; byte < 3; ++byte) {
        premultiplied |= (((pixel >> (8 * byte)) & 0xFF) * alpha + 127) / 255 << (8 * byte);
      }
      pixel = premultiplied;
    }
    return pixels;
  }
  HRSRC resource = FindResourceW(Module(), MAKEINTRESOURCEW(id), RT_RCDATA);
  EXPECT_NE(resource, nullptr) << "no resource " << id;
  if (resource == nullptr) return {};
  auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(Module(), resource)));
  const platform::win32::ComApartment com;
  platform::win32::ComPtr<IWICImagingFactory> factory;
  platform::win32::ComPtr<IWICStream> stream;
  platform::win32::ComPtr<IWICBitmapDecoder> decoder;
  platform::win32::ComPtr<IWICBitmapFrameDecode> frame;
  platform::win32::ComPtr<IWICBitmapSource> converted;
  UINT width = 0;
  UINT height = 0;
  const bool decoded =
      SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IWICImagingFactory, factory.Receive())) &&
      SUCCEEDED(factory->CreateStream(reinterpret_cast<IWICStream**>(stream.Receive()))) &&
      SUCCEEDED(stream->InitializeFromMemory(bytes, SizeofResource(Module(), resource))) &&
      SUCCEEDED(factory->CreateDecoderFromStream(
          stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad,
          reinterpret_cast<IWICBitmapDecoder**>(decoder.Receive()))) &&
      SUCCEEDED(decoder->GetFrame(0, reinterpret_cast<IWICBitmapFrameDecode**>(frame.Receive()))) &&
      SUCCEEDED(
          WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(),
                                 reinterpret_cast<IWICBitmapSource**>(converted.Receive()))) &&
      SUCCEEDED(converted->GetSize(&width, &height));
  EXPECT_TRUE(decoded) << "resource " << id << " does not decode";
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  if (decoded) {
    EXPECT_TRUE(
        SUCCEEDED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size() * 4),
                                        reinterpret_cast<BYTE*>(pixels.data()))));
  }
  return pixels;
}

struct PictureCase {
  const char* name;
  int id;
  bool everyScale;  // drawn at each scale, or at 100 % alone
};

constexpr PictureCase kPictures[] = {
    {"error sign (32-bit bitmap with alpha)", IDB_TEST_ERROR_SIGN, true},
    {"button face (4-bit bitmap)", IDB_TEST_BUTTON_FACE, true},
    {"emblem (PNG)", IDR_TEST_EMBLEM_PNG, true},
    {"scale probe (32-bit bitmap with alpha)", IDB_TEST_SCALE_PROBE, true},
    {"alpha probe (PNG, 100 % alone)", IDR_TEST_ALPHA_PROBE_PNG, false},
};

TEST(PictureScaleTest, EachPictureHasTheScaledSizeAndAtAScaleItsOwnPixels) {
  for (const PictureCase& c : kPictures) {
    const SIZE design = LoadPicture(Module(), c.id, 96).size;
    for (const UINT dpi : kDpis) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " DPI");
      const Picture picture = LoadPicture(Module(), c.id, dpi);
      EXPECT_EQ(picture.size.cx, Scaled(design.cx, dpi));
      EXPECT_EQ(picture.size.cy, Scaled(design.cy, dpi));
      for (std::size_t scale = 0; c.everyScale && scale < std::size(kScaleDpis); ++scale) {
        if (kScaleDpis[scale] != dpi) continue;
        // The file of that scale as it is, not another one resampled.
        EXPECT_EQ(PixelsOf(picture), FilePixels(c.id + 1000 * static_cast<int>(scale)));
      }
    }
  }
}

// The scale probe (make_scale_probes.py): at 100 % 8 x 4 px, transparent left of column 3 and
// above row 1, opaque elsewhere in the colour of its scale.
constexpr std::uint32_t kProbeColours[] = {Argb(255, 200, 40, 40), Argb(255, 40, 160, 40),
                                           Argb(255, 40, 40, 200), Argb(255, 200, 160, 0)};

TEST(PictureScaleTest, AtEachScaleTheProbeIsThatScalesFileUnchanged) {
  for (std::size_t scale = 0; scale < std::size(kScaleDpis); ++scale) {
    const UINT dpi = kScaleDpis[scale];
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    const Picture picture = LoadPicture(Module(), IDB_TEST_SCALE_PROBE, dpi);
    EXPECT_TRUE(picture.alpha);
    const std::vector<std::uint32_t> pixels = PixelsOf(picture);
    const int left = Scaled(3, dpi);
    const int top = Scaled(1, dpi);
    for (int y = 0; y < picture.size.cy; ++y) {
      for (int x = 0; x < picture.size.cx; ++x) {
        const std::uint32_t wanted = x < left || y < top ? 0 : kProbeColours[scale];
        ASSERT_EQ(Hex(pixels[static_cast<std::size_t>(y * picture.size.cx + x)]), Hex(wanted))
            << "at " << x << "," << y;
      }
    }
  }
}

// Between two scales, and past the largest, the 200 % probe (16 x 8, opaque from column 6 and
// row 2 on) resampled. Each target pixel covers an area of the source: the partly covered
// column and row take the opaque share of that area, in quarters, so a pixel there is the
// colour times the covered share (premultiplied, alpha the share itself), and the white that
// the transparent pixels hold never shows.
struct ResampledCase {
  UINT dpi;
  SIZE size;
  int partialColumn;  // columns left of it transparent, right of it opaque
  int columnQuarters;
  int partialRow;  // rows above it transparent, below it opaque
  int rowQuarters;
};

TEST(PictureScaleTest, BetweenScalesTheLargerPictureIsResampledByArea) {
  // 168: target column t covers source columns [t * 8/7, (t + 1) * 8/7): column 5 spans
  // 5.71 to 6.86, three quarters of it opaque; row 1 spans 1.14 to 2.29, one quarter opaque.
  // 240: column t covers [t * 4/5, (t + 1) * 4/5): column 7 spans 5.6 to 6.4, row 2 1.6 to 2.4,
  // each half opaque.
  const ResampledCase cases[] = {{168, {14, 7}, 5, 3, 1, 1}, {240, {20, 10}, 7, 2, 2, 2}};
  const std::uint32_t colour = kProbeColours[3];
  for (const ResampledCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " DPI");
    const Picture picture = LoadPicture(Module(), IDB_TEST_SCALE_PROBE, c.dpi);
    ASSERT_EQ(picture.size.cx, c.size.cx);
    ASSERT_EQ(picture.size.cy, c.size.cy);
    EXPECT_TRUE(picture.alpha);
    const std::vector<std::uint32_t> pixels = PixelsOf(picture);
    for (int y = 0; y < c.size.cy; ++y) {
      for (int x = 0; x < c.size.cx; ++x) {
        const std::uint32_t across = x < c.partialColumn    ? 0
                                     : x == c.partialColumn ? c.columnQuarters
                                                            : 4;
        const std::uint32_t down = y < c.partialRow ? 0 : y == c.partialRow ? c.rowQuarters : 4;
        std::uint32_t wanted = 0;
        for (int byte = 0; byte < 4; ++byte) {
          const std::uint32_t channel = (colour >> (8 * byte)) & 0xFF;
          wanted |= ((channel * across * down + 8) / 16) << (8 * byte);
        }
        ASSERT_EQ(Hex(pixels[static_cast<std::size_t>(y * c.size.cx + x)]), Hex(wanted))
            << "at " << x << "," << y;
      }
    }
  }
}

TEST(PictureScaleTest, TheProgramsPicturesDrawnDownKeepTheirClearAndSolidParts) {
  struct Point {
    int id;
    int x;
    int y;
    std::uint32_t wanted;
    const char* what;
  };
  // At 168 DPI each is its 200 % file drawn down to 7/8.
  const Point points[] = {
      {IDB_TEST_ERROR_SIGN, 0, 0, 0, "error sign: a clear corner"},
      {IDB_TEST_ERROR_SIGN, 83, 83, 0, "error sign: the opposite corner"},
      {IDB_TEST_ERROR_SIGN, 42, 42, Argb(255, 255, 255, 255), "error sign: the cross's middle"},
      {IDR_TEST_EMBLEM_PNG, 0, 0, 0, "emblem: a clear corner"},
      {IDB_TEST_BUTTON_FACE, 0, 0, Argb(255, 240, 240, 240), "button face: its ground"},
  };
  for (const Point& point : points) {
    SCOPED_TRACE(point.what);
    const Picture picture = LoadPicture(Module(), point.id, 168);
    const std::vector<std::uint32_t> pixels = PixelsOf(picture);
    EXPECT_EQ(Hex(pixels[static_cast<std::size_t>(point.y * picture.size.cx + point.x)]),
              Hex(point.wanted));
    for (const std::uint32_t pixel : pixels) {
      const std::uint32_t alpha = pixel >> 24;
      if (!picture.alpha) {
        ASSERT_EQ(alpha, 255u) << "an opaque picture stays opaque";
        continue;
      }
      for (int byte = 0; byte < 3; ++byte) {
        ASSERT_LE((pixel >> (8 * byte)) & 0xFF, alpha) << "not premultiplied: " << Hex(pixel);
      }
    }
  }
}

TEST(PictureScaleTest, APictureTheProgramLacksRaisesAnOsError) {
  EXPECT_THROW(LoadPicture(Module(), 999, 96), platform::OsError);
  EXPECT_THROW(LoadPicture(Module(), 999, 144), platform::OsError);
}

TEST_F(GuiTest, AButtonShowsAFaceDrawnDownForItsDpi) {
  const Picture face = LoadPicture(Module(), IDB_TEST_BUTTON_FACE, 168);  // outlives the form
  ASSERT_FALSE(face.alpha);
  const auto form = Create(FormWith({{.id = 1,
                                      .kind = gui::Kind::kButton,
                                      .rect = {10, 10, 125, 40},
                                      .pictureResource = IDB_TEST_BUTTON_FACE}}));
  const HWND button = Descendant(Window(*form), 1);
  form->Show();
  Pump();
  // The button centres its face: the 55 px one of 96 DPI spans columns 35 to 89, the 96 px one
  // of 168 DPI columns 14 to 109. Its letters are black on the face's ground; the bands between
  // show them only when the larger face is drawn.
  const auto inkInBands = [&] {
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    int ink = 0;
    for (int y = 10; y < 30; ++y) {
      for (int x = 14; x < 110; ++x) {
        if (x >= 33 && x < 92) continue;
        const COLORREF pixel = PixelAt(button, x, y);
        if (GetRValue(pixel) < 80 && GetGValue(pixel) < 80 && GetBValue(pixel) < 80) ++ink;
      }
    }
    return ink;
  };
  EXPECT_EQ(inkInBands(), 0);
  SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(face.bitmap.Get()));
  EXPECT_GT(inkInBands(), 10) << "the face's letters do not show on the button";
  ShowWindow(Window(*form), SW_HIDE);
}

}  // namespace
}  // namespace kelvora::guitest
