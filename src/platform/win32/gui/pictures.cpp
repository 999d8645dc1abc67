#include "platform/win32/gui/pictures.h"

#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/gui_scaling.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/last_error.h"

namespace kelvora::platform::win32::forms {
namespace {

void ThrowIfFailed(HRESULT result) {
  if (FAILED(result)) RaiseOsError(static_cast<std::uint32_t>(result));
}

template <typename Interface>
Interface** Out(ComPtr<Interface>& pointer) {
  return reinterpret_cast<Interface**>(pointer.Receive());
}

// A 32-bit top-down DIB section of the given size; `bits` receives its pixels.
UniqueBitmap CreateDib32(UINT width, UINT height, void** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
  if (!bitmap) RaiseLastOsError();
  return bitmap;
}

// Bitmap files keep straight alpha; AlphaBlend wants it premultiplied. A 32-bit bitmap whose
// alpha bytes are all zero is an opaque one that never used them.
bool PremultiplyAlpha(const DIBSECTION& dib) {
  const BITMAP& bm = dib.dsBm;
  if (bm.bmBitsPixel != 32 || bm.bmBits == nullptr) return false;
  auto* pixels = static_cast<std::uint8_t*>(bm.bmBits);
  const std::size_t count = static_cast<std::size_t>(bm.bmWidthBytes) * bm.bmHeight / 4;
  bool anyAlpha = false;
  for (std::size_t i = 0; i < count; ++i) anyAlpha = anyAlpha || pixels[i * 4 + 3] != 0;
  if (!anyAlpha) return false;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* pixel = pixels + i * 4;
    const unsigned alpha = pixel[3];
    for (int channel = 0; channel < 3; ++channel) {
      pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * alpha + 127) / 255);
    }
  }
  return true;
}

bool TryLoadBitmap(HINSTANCE module, int id, Picture& picture) {
  picture.bitmap.Reset(static_cast<HBITMAP>(
      LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!picture.bitmap) return false;
  DIBSECTION dib = {};
  GetObjectW(picture.bitmap.Get(), sizeof(dib), &dib);
  picture.size = {dib.dsBm.bmWidth, dib.dsBm.bmHeight};
  GdiFlush();
  picture.alpha = PremultiplyAlpha(dib);
  return true;
}

// The bytes of the module's resource `id` of `type`; none when it has no such resource.
struct ResourceBytes {
  const BYTE* data = nullptr;
  DWORD length = 0;
};

ResourceBytes FindBytes(HINSTANCE module, int id, LPCWSTR type) {
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (resource == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, resource);
  return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module, resource)};
}

bool HasPicture(HINSTANCE module, int id) {
  return FindBytes(module, id, RT_BITMAP).data != nullptr ||
         FindBytes(module, id, RT_RCDATA).data != nullptr;
}

std::uint32_t ReadLittleEndian(const BYTE* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::uint32_t ReadBigEndian32(const BYTE* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The width and height that the header of a picture resource declares, without decoding it:
// a bitmap's info header (or the old core header), a PNG's IHDR chunk.
std::optional<SIZE> DeclaredSize(HINSTANCE module, int id) {
  const ResourceBytes bitmap = FindBytes(module, id, RT_BITMAP);
  if (bitmap.data != nullptr && bitmap.length >= sizeof(BITMAPCOREHEADER)) {
    const std::uint32_t headerSize = ReadLittleEndian(bitmap.data, 4);
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
      return SIZE{static_cast<LONG>(ReadLittleEndian(bitmap.data + 4, 2)),
                  static_cast<LONG>(ReadLittleEndian(bitmap.data + 6, 2))};
    }
    if (headerSize >= sizeof(BITMAPINFOHEADER) && bitmap.length >= sizeof(BITMAPINFOHEADER)) {
      const auto width = static_cast<LONG>(ReadLittleEndian(bitmap.data + 4, 4));
      const auto height = static_cast<LONG>(ReadLittleEndian(bitmap.data + 8, 4));
      return SIZE{width, std::abs(height)};  // negative when the rows run top-down
    }
    return std::nullopt;
  }
  const ResourceBytes png = FindBytes(module, id, RT_RCDATA);
  static constexpr BYTE kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.data == nullptr || png.length < 24 ||
      !std::equal(std::begin(kSignature), std::end(kSignature), png.data) ||
      !std::equal(png.data + 12, png.data + 16, "IHDR")) {
    return std::nullopt;
  }
  return SIZE{static_cast<LONG>(ReadBigEndian32(png.data + 16)),
              static_cast<LONG>(ReadBigEndian32(png.data + 20))};
}

Picture DecodePng(HINSTANCE module, int id) {
  const ResourceBytes resource = FindBytes(module, id, RT_RCDATA);
  if (resource.data == nullptr) RaiseLastOsError();
  if (resource.length == 0) RaiseOsError(ERROR_INVALID_DATA);
  // The stream only reads; WIC's initializer is not declared for constant bytes.
  BYTE* bytes = const_cast<BYTE*>(resource.data);
  const DWORD length = resource.length;

  // WIC is a COM component; the language dialog comes before the application prepares COM.
  const ComApartment com;
  ComPtr<IWICImagingFactory> factory;
  ThrowIfFailed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IWICImagingFactory, factory.Receive()));
  ComPtr<IWICStream> stream;
  ThrowIfFailed(factory->CreateStream(Out(stream)));
  ThrowIfFailed(stream->InitializeFromMemory(bytes, length));
  ComPtr<IWICBitmapDecoder> decoder;
  ThrowIfFailed(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                 WICDecodeMetadataCacheOnLoad, Out(decoder)));
  ComPtr<IWICBitmapFrameDecode> frame;
  ThrowIfFailed(decoder->GetFrame(0, Out(frame)));
  ComPtr<IWICFormatConverter> converter;
  ThrowIfFailed(factory->CreateFormatConverter(Out(converter)));
  ThrowIfFailed(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                      WICBitmapDitherTypeNone, nullptr, 0.0,
                                      WICBitmapPaletteTypeCustom));
  UINT width = 0;
  UINT height = 0;
  ThrowIfFailed(converter->GetSize(&width, &height));

  Picture picture;
  void* bits = nullptr;
  picture.bitmap = CreateDib32(width, height, &bits);
  ThrowIfFailed(
      converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits)));
  picture.size = {static_cast<LONG>(width), static_cast<LONG>(height)};
  picture.alpha = true;
  return picture;
}

Picture LoadResourcePicture(HINSTANCE module, int id) {
  Picture picture;
  if (TryLoadBitmap(module, id, picture)) return picture;
  return DecodePng(module, id);
}

// For each target pixel along one axis, the source pixels it covers and how much of each. In
// units of 1 / `to` of a source pixel, target pixel t spans [t * from, (t + 1) * from) and
// source pixel s spans [s * to, (s + 1) * to), so the shares of each target pixel add up to
// `from` exactly.
struct Share {
  int source = 0;
  std::uint64_t weight = 0;
};

std::vector<std::vector<Share>> Shares(int from, int to) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
  for (int t = 0; t < to; ++t) {
    const std::int64_t begin = std::int64_t{t} * from;
    const std::int64_t end = begin + from;
    for (std::int64_t s = begin / to; s * to < end; ++s) {
      const std::int64_t overlap = std::min(end, (s + 1) * to) - std::max(begin, s * to);
      shares[static_cast<std::size_t>(t)].push_back(
          {static_cast<int>(s), static_cast<std::uint64_t>(overlap)});
    }
  }
  return shares;
}

// Area-average resampling of 32-bit pixels, both images top-down without padding: every target
// pixel is the mean of the source area it covers, each source pixel weighted by how much of it
// lies inside, each of the four bytes on its own. On premultiplied pixels that is the right
// mean of colour and coverage together: a solid area keeps its value, a fully transparent one
// stays zero, and no colour comes out of a pixel that has no alpha.
void ResampleAreaAverage(const std::uint32_t* source, int sourceWidth, int sourceHeight,
                         std::uint32_t* target, int targetWidth, int targetHeight) {
  const std::vector<std::vector<Share>> columns = Shares(sourceWidth, targetWidth);
  const std::vector<std::vector<Share>> rows = Shares(sourceHeight, targetHeight);
  const auto at = [](int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  };
  // Across first: each source row at the target's width, four sums per pixel, not yet divided.
  std::vector<std::uint64_t> across(at(0, sourceHeight, targetWidth) * 4);
  for (int y = 0; y < sourceHeight; ++y) {
    for (int x = 0; x < targetWidth; ++x) {
      std::uint64_t* sums = &across[at(x, y, targetWidth) * 4];
      for (const Share& share : columns[static_cast<std::size_t>(x)]) {
        const std::uint32_t pixel = source[at(share.source, y, sourceWidth)];
        for (int byte = 0; byte < 4; ++byte) {
          sums[byte] += share.weight * ((pixel >> (8 * byte)) & 0xFF);
        }
      }
    }
  }
  // Then down, and divided once by the whole weight, rounded to the nearest value.
  const std::uint64_t whole = static_cast<std::uint64_t>(sourceWidth) * sourceHeight;
  for (int y = 0; y < targetHeight; ++y) {
    for (int x = 0; x < targetWidth; ++x) {
      std::uint64_t sums[4] = {};
      for (const Share& share : rows[static_cast<std::size_t>(y)]) {
        const std::uint64_t* row = &across[at(x, share.source, targetWidth) * 4];
        for (int byte = 0; byte < 4; ++byte) sums[byte] += share.weight * row[byte];
      }
      std::uint32_t pixel = 0;
      for (int byte = 0; byte < 4; ++byte) {
        pixel |= static_cast<std::uint32_t>((sums[byte] + whole / 2) / whole) << (8 * byte);
      }
      target[at(x, y, targetWidth)] = pixel;
    }
  }
}

// The picture's pixels as 32-bit premultiplied BGRA, top-down; an opaque picture's with alpha
// 255 (a bitmap of fewer bits reads back with alpha 0). Read through GetDIBits, which knows the
// order of the section's rows (GetObject reports a positive height for top-down ones too) and
// keeps a 32-bit section's alpha bytes.
std::vector<std::uint32_t> PremultipliedPixels(const Picture& picture) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.size.cx) *
                                    static_cast<std::size_t>(picture.size.cy));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.size.cx;
  info.bmiHeader.biHeight = -picture.size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  GdiFlush();
  if (GetDIBits(dc.Get(), picture.bitmap.Get(), 0, static_cast<UINT>(picture.size.cy),
                pixels.data(), &info, DIB_RGB_COLORS) == 0) {
    RaiseLastOsError();
  }
  if (!picture.alpha) {
    for (std::uint32_t& pixel : pixels) pixel |= 0xFF000000u;
  }
  return pixels;
}

Picture Resampled(const Picture& source, SIZE size) {
  const std::vector<std::uint32_t> pixels = PremultipliedPixels(source);
  Picture picture;
  void* bits = nullptr;
  picture.bitmap = CreateDib32(static_cast<UINT>(size.cx), static_cast<UINT>(size.cy), &bits);
  ResampleAreaAverage(pixels.data(), source.size.cx, source.size.cy,
                      static_cast<std::uint32_t*>(bits), size.cx, size.cy);
  picture.size = size;
  picture.alpha = source.alpha;
  return picture;
}

int ScaledId(int id, std::size_t scaleIndex) {
  return id + kPictureScaleIdStep * static_cast<int>(scaleIndex);
}

// The resource to draw the picture `id` from at `dpi`: the smallest scale at or above dpi / 96
// (or the largest), else the next larger scale the module has, else the next smaller one.
int IdForDpi(HINSTANCE module, int id, UINT dpi) {
  std::size_t best = kPictureScales.size() - 1;
  for (std::size_t i = 0; i < kPictureScales.size(); ++i) {
    if (static_cast<UINT>(kPictureScales[i] * platform::gui::kDesignDpi) >= dpi * 100) {
      best = i;
      break;
    }
  }
  for (std::size_t i = best; i < kPictureScales.size(); ++i) {
    if (HasPicture(module, ScaledId(id, i))) return ScaledId(id, i);
  }
  for (std::size_t i = best; i-- > 0;) {
    if (HasPicture(module, ScaledId(id, i))) return ScaledId(id, i);
  }
  return id;
}

}  // namespace

Picture LoadPicture(HINSTANCE module, int id, UINT dpi) {
  if (!HasPicture(module, id)) RaiseOsError(ERROR_RESOURCE_NAME_NOT_FOUND);
  const std::optional<SIZE> design = DeclaredSize(module, id);
  if (!design) RaiseOsError(ERROR_INVALID_DATA);
  const int scale = static_cast<int>(dpi);
  const SIZE wanted = {std::max(1, platform::gui::ScaleLength(design->cx, scale)),
                       std::max(1, platform::gui::ScaleLength(design->cy, scale))};
  Picture picture = LoadResourcePicture(module, IdForDpi(module, id, dpi));
  if (picture.size.cx == wanted.cx && picture.size.cy == wanted.cy) return picture;
  return Resampled(picture, wanted);
}

void DrawPicture(HDC dc, const Picture& picture, int x, int y) {
  const UniqueMemoryDc source(CreateCompatibleDC(dc));
  const SelectedObject selected(source.Get(), picture.bitmap.Get());
  const int width = picture.size.cx;
  const int height = picture.size.cy;
  if (picture.alpha) {
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x, y, width, height, source.Get(), 0, 0, width, height, blend);
  } else {
    BitBlt(dc, x, y, width, height, source.Get(), 0, 0, SRCCOPY);
  }
}

}  // namespace kelvora::platform::win32::forms
