# Writes the build settings into a generated header as UTF-16 literals.
set(KELVORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
foreach(_name SUPPORT_EMAIL ARCHIVE_PASSWORD SPONSOR_HOST FOOTER)
  # Escape backslashes and quotes so any value stays one C++ literal.
  string(REPLACE "\\" "\\\\" _v "${KELVORA_${_name}}")
  string(REPLACE "\"" "\\\"" _v "${_v}")
  set(KELVORA_${_name}_LITERAL "${_v}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/src/build_settings.h.in ${KELVORA_GENERATED_DIR}/build_settings.h @ONLY)
