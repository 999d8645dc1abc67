# The 32-bit level: the i686 setup.exe, UnInst.exe and unrar.dll installing the 32-bit sample
# payload, driven by the end-to-end test programs built at the same width (a 32-bit process sees
# the system as setup.exe does: Program Files (x86), the redirected system folder and registry
# on 64-bit Windows). Every run twice, in a 32-bit prefix and in a 64-bit one (WoW64), each
# scenario on a fresh copy of that width's clean prefix. What runs here: the installation
# through the wizard, unattended installation and removal with the records compared, the
# uninstall round trip, the system's two views (system_views_test.cpp), and in the 32-bit prefix
# the version check on Windows XP, 2000 and NT 4.0. The dialogs, the start-up checks and the
# display scales are the same code at either width and run at the 64-bit level only.
#
# The programs take the sources of the 64-bit programs of the same names (tests/e2e/CMakeLists.txt).
kelvora_clean_prefix(win32)

kelvora_e2e_program(e2e_installation_tests INSTALLS SOURCES installation_test.cpp)
kelvora_e2e_program(e2e_unattended_tests INSTALLS
  SOURCES unattended_test.cpp unattended_run.cpp installation_record.cpp system_views_test.cpp
    registry_views.cpp held_at_welcome.cpp)
kelvora_e2e_program(e2e_uninstall_tests INSTALLS SOURCES uninstall_test.cpp)
kelvora_e2e_program(e2e_windows_version_tests SOURCES windows_version_test.cpp)

# The x86_64 product beside the i686 one (system_views_test.cpp): the win64 build's payload,
# which tools/test-all.sh builds before this level runs.
set(KELVORA_X86_64_PAYLOAD_DIR "${PROJECT_SOURCE_DIR}/build/win64/payload" CACHE PATH
  "The x86_64 build's payload folder, for the tests of one product installed by either width")
target_compile_definitions(e2e_unattended_tests PRIVATE
  "KELVORA_X86_64_PAYLOAD_DIR=L\"Z:${KELVORA_X86_64_PAYLOAD_DIR}/\"")

foreach(program e2e_installation_tests e2e_unattended_tests e2e_uninstall_tests)
  add_dependencies(${program} payload sample_archive_contents file_holder idle_process)
endforeach()
add_dependencies(e2e_windows_version_tests setup idle_process unrar_dll)

# kelvora_e2e32_test(<name> <program> <filter> [ARCHES win32 win64] [TIMEOUT s] [REQUIRES file]):
# <name>_<arch> runs the program's tests matching <filter>, each on a fresh copy of the clean
# prefix of <arch>; without <file> it skips, saying so.
function(kelvora_e2e32_test name program filter)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "TIMEOUT;REQUIRES" "ARCHES")
  if(NOT arg_ARCHES)
    set(arg_ARCHES win32 win64)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  set(requires)
  if(arg_REQUIRES)
    set(requires --requires ${arg_REQUIRES})
  endif()
  foreach(arch IN LISTS arg_ARCHES)
    add_test(NAME ${name}_${arch}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_on_fresh_prefixes.sh
        --clean ${KELVORA_CLEAN_PREFIX_${arch}} --arch ${arch}
        ${requires}
        --work ${CMAKE_CURRENT_BINARY_DIR}/${name}-${arch}-prefixes
        -- $<TARGET_FILE:${program}> --gtest_filter=${filter})
    set_tests_properties(${name}_${arch} PROPERTIES TIMEOUT ${arg_TIMEOUT}
      FIXTURES_REQUIRED wine_clean_prefix_${arch} SKIP_RETURN_CODE ${KELVORA_SKIP_CODE})
  endforeach()
endfunction()

# The wizard's complete installation in both languages, and the capture components of another
# version replaced and registered afresh.
kelvora_e2e32_test(e2e32_installation e2e_installation_tests
  "CompleteInstallation.*:OlderCaptureComponents.AreReplacedAndRegisteredAfresh")
# /VERYSILENT against the wizard (records compared), the quiet removal, the two views.
kelvora_e2e32_test(e2e32_unattended e2e_unattended_tests
  "VerySilent.*:QuietRemoval.InstalledThenSecondRunRefusedThenRemovedByTheQuietCommand:SystemViews.*")
# Installed through the wizard, removed through the uninstall entry's command, the system as
# before.
kelvora_e2e32_test(e2e32_uninstall e2e_uninstall_tests "UninstallTest.RoundTripInEnglish")
# Windows XP, 2000 and NT 4.0 were 32-bit systems: in the 32-bit prefix.
kelvora_e2e32_test(e2e32_windows_version e2e_windows_version_tests "*" ARCHES win32 TIMEOUT 300)
# One product, whichever width installed it: the x86_64 and the i686 setup.exe each find the
# other's installation, and each uninstaller removes its own records only. On 64-bit Windows
# alone, with the x86_64 payload.
kelvora_e2e32_test(e2e32_one_product e2e_unattended_tests
  "Installed/OneProduct.*:OneProductSideBySide.*" ARCHES win64
  REQUIRES ${KELVORA_X86_64_PAYLOAD_DIR}/setup.exe)
