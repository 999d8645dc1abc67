# Windows test programs run under Wine through tools/wine-run.sh: a private prefix under the
# build tree, created anew once per test run, and an Xvfb display of each test's own.
set(KELVORA_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/wine-run.sh)
set(KELVORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

add_test(NAME wine_prefix_init
  COMMAND ${KELVORA_WINE_RUN} --prefix ${KELVORA_WINEPREFIX} --init)
set_tests_properties(wine_prefix_init PROPERTIES FIXTURES_SETUP wine_prefix)

# kelvora_wine_test(NAME <name> TARGET <target> [SCREEN WxHxD] [ARGS ...])
function(kelvora_wine_test)
  cmake_parse_arguments(T "" "NAME;TARGET;SCREEN" "ARGS" ${ARGN})
  set(screen_args)
  if(T_SCREEN)
    set(screen_args --screen ${T_SCREEN})
  endif()
  add_test(NAME ${T_NAME}
    COMMAND ${KELVORA_WINE_RUN} --prefix ${KELVORA_WINEPREFIX} ${screen_args}
            -- $<TARGET_FILE:${T_TARGET}> ${T_ARGS})
  set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 300)
endfunction()

# unrar.dll beside the test programs (target `unrar_dll`).
include(${PROJECT_SOURCE_DIR}/cmake/RarLibraryBuild.cmake)
