# Windows test programs run under Wine through tools/wine-run.sh, each on an Xvfb display of its
# own. One clean prefix per width is made once per test run (fixture wine_clean_prefix_<arch>,
# in clean-prefixes/<arch> of the build tree) and only ever copied: the platform tests' shared
# prefix is a copy of it, and run_on_fresh_prefixes.sh gives every end-to-end scenario a fresh
# copy (a copy takes a second, a new prefix ten to twenty).
set(KELVORA_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/wine-run.sh)
set(KELVORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# A run script's exit code for "cannot run here" (32-bit code where the machine runs none).
set(KELVORA_SKIP_CODE 77)

# kelvora_clean_prefix(<win64|win32>): the fixture test that makes the clean prefix of that
# width; its folder is KELVORA_CLEAN_PREFIX_<arch>. Where the machine cannot run 32-bit code,
# no 32-bit prefix is made and the tests that need one skip, saying why.
function(kelvora_clean_prefix arch)
  set(dir ${CMAKE_BINARY_DIR}/clean-prefixes/${arch})
  add_test(NAME wine_clean_prefix_${arch}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/wine-clean-prefix.sh ${arch} ${dir})
  set_tests_properties(wine_clean_prefix_${arch} PROPERTIES
    FIXTURES_SETUP wine_clean_prefix_${arch} TIMEOUT 180 SKIP_RETURN_CODE ${KELVORA_SKIP_CODE})
  set(KELVORA_CLEAN_PREFIX_${arch} ${dir} PARENT_SCOPE)
endfunction()
kelvora_clean_prefix(win64)

# The prefix the platform tests share: a copy of the clean one.
add_test(NAME wine_prefix_init
  COMMAND bash -c "rm -rf \"$1\" && cp -a \"$2\" \"$1\"" copy ${KELVORA_WINEPREFIX}
    ${KELVORA_CLEAN_PREFIX_win64})
set_tests_properties(wine_prefix_init PROPERTIES FIXTURES_SETUP wine_prefix
  FIXTURES_REQUIRED wine_clean_prefix_win64)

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

# kelvora_share_clean_prefix([TESTS <name>...]): the named tests, or every test of the calling
# folder so far, copy the run's clean 64-bit prefix (KELVORA_CLEAN_PREFIX) wherever they would
# make a prefix: run_on_fresh_prefixes.sh (directly or through run_with_test_drives.sh) and
# tools/wine-run.sh --init. A skip (exit code 77) shows as a skip. Called at the end of a
# folder's CMakeLists.txt; a test added after the call still runs, on a prefix made anew.
function(kelvora_share_clean_prefix)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TESTS")
  set(tests ${arg_TESTS})
  if(NOT tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
  endif()
  foreach(test IN LISTS tests)
    if(test MATCHES "^wine_")
      continue()
    endif()
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine_clean_prefix_win64)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      "KELVORA_CLEAN_PREFIX=${KELVORA_CLEAN_PREFIX_win64}")
    set_property(TEST ${test} PROPERTY SKIP_RETURN_CODE ${KELVORA_SKIP_CODE})
  endforeach()
endfunction()
