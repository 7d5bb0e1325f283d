# The program's version: the project version with a build number and a
# pre-release flag. Whatever shows a version reads what is set here: the
# generated record (About box, window title, both programs' --version), the
# manual pages, the metainfo release and the package.
set(VELLIQOR_BUILD_NUMBER 1 CACHE STRING "Build number shown in the long version string")
option(VELLIQOR_PRERELEASE "Mark the version as a pre-release (a 'b' after it)" OFF)

# Each part of the version is a 16-bit field, as in a version resource.
foreach(part IN ITEMS PROJECT_VERSION_MAJOR PROJECT_VERSION_MINOR PROJECT_VERSION_PATCH VELLIQOR_BUILD_NUMBER)
  set(value "${${part}}")
  if(value STREQUAL "")
    set(value 0)
  endif()
  if(NOT value MATCHES "^[0-9]+$" OR value GREATER 65535)
    message(FATAL_ERROR "${part} must be a number from 0 to 65535, not '${value}'")
  endif()
  set(VELLIQOR_VERSION_${part} ${value})
endforeach()

# The short form, as GetVersionString writes it: "1.0.3", "1.0.3b" for a pre-release.
set(VELLIQOR_VERSION_TEXT
  "${VELLIQOR_VERSION_PROJECT_VERSION_MAJOR}.${VELLIQOR_VERSION_PROJECT_VERSION_MINOR}.${VELLIQOR_VERSION_PROJECT_VERSION_PATCH}")
if(VELLIQOR_PRERELEASE)
  set(VELLIQOR_VERSION_PRERELEASE true)
  string(APPEND VELLIQOR_VERSION_TEXT "b")
else()
  set(VELLIQOR_VERSION_PRERELEASE false)
endif()
