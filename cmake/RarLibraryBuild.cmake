# unrar.dll of this build's width (64-bit for x86_64, 32-bit for i686) beside the programs:
# tools/build-unrar.sh builds it from Debian's source package into a cache outside the repo,
# once per version and width. setup.exe loads it into its own process, so it must be of
# setup.exe's machine type. Target `unrar_dll`; the copy is KELVORA_UNRAR_DLL.
include_guard(GLOBAL)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_unrar_width 32)
else()
  set(_unrar_width 64)
endif()
set(KELVORA_UNRAR_DLL ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/unrar.dll CACHE INTERNAL
  "unrar.dll of this build's width, beside the programs")

# Our own changes to the library's sources, applied after Debian's, and our sources built in.
file(GLOB _unrar_patches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/archive-library-shims/*.patch
  ${PROJECT_SOURCE_DIR}/tools/archive-library-shims/*.cpp)

add_custom_command(
  OUTPUT ${KELVORA_UNRAR_DLL}
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build-unrar.sh --width ${_unrar_width}
    > ${CMAKE_BINARY_DIR}/unrar-path.txt
  COMMAND bash -c "cp \"$(tail -n 1 '${CMAKE_BINARY_DIR}/unrar-path.txt')\" '${KELVORA_UNRAR_DLL}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/build-unrar.sh ${_unrar_patches}
  COMMENT "${_unrar_width}-bit unrar.dll from the cache (built once from Debian's source package)"
  VERBATIM)
add_custom_target(unrar_dll ALL DEPENDS ${KELVORA_UNRAR_DLL})
