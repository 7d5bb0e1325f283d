# The Debian package of the installed tree (scripts/package.sh runs it):
# build/velliqor_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velliqor)
set(CPACK_PACKAGE_VENDOR "The Velliqor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count search phrases and result positions in web-server logs")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELLIQOR_HOME_PAGE}")
# Debian orders "0.1.0~b" before "0.1.0", as a pre-release should be.
if(VELLIQOR_PRERELEASE)
  string(REGEX REPLACE "b$" "~b" CPACK_PACKAGE_VERSION "${VELLIQOR_VERSION_TEXT}")
else()
  set(CPACK_PACKAGE_VERSION "${VELLIQOR_VERSION_TEXT}")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Velliqor developers <${VELLIQOR_SUPPORT_MAIL}>")
# CPack puts the summary above this, as Debian's first description line.
set(CPACK_PACKAGE_DESCRIPTION "Velliqor reads web-server access logs (plain, gzip, xz, bzip2 or zstd, many
files at once), finds every Google results-page address among their
referrers, takes the search phrase and the result offset out of it, and
counts and scores each pair of phrase and position.

The package holds the window program, velliqor, and velliqor-report, which
writes the same table from a shell, with the module that draws its charts.")
# The libraries the programs and velliqor-report's chart module link (Qt
# Charts among them: libqt6charts6), found by dpkg-shlibdeps; Qt's platform
# plugins are loaded at run time, so no link names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")

include(CPack)
