#include "platform/win32/gui/pictures.h"

#include <wincodec.h>

#include <cstdint>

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

Picture DecodePng(HINSTANCE module, int id) {
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
  if (resource == nullptr) RaiseLastOsError();
  HGLOBAL loaded = LoadResource(module, resource);
  const DWORD length = SizeofResource(module, resource);
  auto* bytes = static_cast<BYTE*>(LockResource(loaded));
  if (bytes == nullptr || length == 0) RaiseLastOsError();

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

}  // namespace

Picture LoadPicture(HINSTANCE module, int id) {
  Picture picture;
  if (TryLoadBitmap(module, id, picture)) return picture;
  return DecodePng(module, id);
}

void DrawPicture(HDC dc, const Picture& picture, int x, int y) {
  const UniqueMemoryDc source(CreateCompatibleDC(dc));
  const SelectedObject selected(source.Get(), picture.bitmap.Get());
  const int width = picture.size.cx;
  const int height = picture.size.cy;
  if (picture.alpha) {
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, width, height, source.Get(), 0, 0, width, height, blend);
  } else {
    BitBlt(dc, x, y, width, height, source.Get(), 0, 0, SRCCOPY);
  }
}

}  // namespace kelvora::platform::win32::forms
