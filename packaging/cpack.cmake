# CPack: parvela-sf9_<version>_amd64.deb from the install rules, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parvela-sf9)
set(CPACK_PACKAGE_VERSION ${APP_VERSION})
set(CPACK_PACKAGE_VENDOR "${SF9_PACKAGE_COPYRIGHT}")
set(CPACK_PACKAGE_CONTACT "${SF9_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "report cards (School Form 9) for a class section")
set(CPACK_PACKAGE_DESCRIPTION
  "Parvela Automated SF9 prepares the learner's report card (School Form 9) of one
class section. The teacher keeps the section's grades and attendance in one
window, saves them as encrypted section documents (.psf9), imports learners
from School Form 1 and 2 registers, prints the report cards and exports the
grades as a spreadsheet workbook.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/release)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SF9_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/${GITHUB_OWNER}/parvela-sf9-releases")
# The libraries' own needs come from the binaries; the opener (help page,
# installer of an update), the certificate store and the fonts the card is
# drawn in are reached at run time.
include(${CMAKE_CURRENT_LIST_DIR}/fonts.cmake)
string(REPLACE ";" ", " font_depends "${SF9_CARD_FONT_PACKAGES}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, ca-certificates, ${font_depends}")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Debian's modes, whatever the umask of the machine that packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Checked when CPack runs, so no package leaves a tree whose keys were made
# for it.
set(SF9_KEYS_GIVEN_FOR_CPACK ${SF9_KEYS_GIVEN})
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_keys_check.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/cpack_keys_check.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_keys_check.cmake)

configure_file(${CMAKE_CURRENT_LIST_DIR}/fontconfig_link.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/fontconfig_link.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/fontconfig_link.cmake)

include(CPack)
