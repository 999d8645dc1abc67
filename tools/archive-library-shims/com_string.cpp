// Stand-in for the one comsupp.lib routine UnRAR's Windows code needs
// (_bstr_t from <comdef.h> in isnt.cpp). mingw-w64 declares it but ships no
// library that defines it, so it is built into unrar.dll from here.
#include <windows.h>
#include <oleauto.h>
#include <comutil.h>

namespace _com_util {

// Converts a NUL-terminated ANSI string to a freshly allocated BSTR.
// Returns NULL for a NULL input or when conversion/allocation fails.
BSTR WINAPI ConvertStringToBSTR(const char *pSrc)
{
  if (pSrc == NULL)
    return NULL;
  int chars = MultiByteToWideChar(CP_ACP, 0, pSrc, -1, NULL, 0);
  if (chars <= 0)
    return NULL;
  BSTR result = SysAllocStringLen(NULL, static_cast<UINT>(chars - 1));
  if (result == NULL)
    return NULL;
  if (MultiByteToWideChar(CP_ACP, 0, pSrc, -1, result, chars) <= 0) {
    SysFreeString(result);
    return NULL;
  }
  return result;
}

}  // namespace _com_util
