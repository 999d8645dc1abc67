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

# unrar.dll, built from Debian's source package into a cache outside the repo, copied beside
# the test programs.
add_custom_command(
  OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/unrar.dll
  COMMAND ${CMAKE_COMMAND} -E env bash ${PROJECT_SOURCE_DIR}/tools/build-unrar.sh > ${CMAKE_BINARY_DIR}/unrar-path.txt
  COMMAND bash -c "cp \"$(tail -n 1 '${CMAKE_BINARY_DIR}/unrar-path.txt')\" '${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/unrar.dll'"
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/build-unrar.sh
  COMMENT "unrar.dll from the cache (built once from Debian's source package)"
  VERBATIM)
add_custom_target(unrar_dll ALL DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/unrar.dll)
