# Installation (bin/neocap, share/man/man1/neocap.1) and the Debian package.
include(GNUInstallDirs)
install(TARGETS neocap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/neocap.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(NEOCAP_MAINTAINER "neocap maintainers <maintainers@neocap.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME neocap)
set(CPACK_PACKAGE_VENDOR "the neocap authors")
set(CPACK_PACKAGE_CONTACT "${NEOCAP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "neon-sign transformer impedance, capacitance and wattage")
set(CPACK_PACKAGE_DESCRIPTION
    "neocap takes a neon-sign transformer's rated output voltage and current, and optionally the\n"
    "mains frequency, and prints the transformer's impedance, the capacitance whose reactance\n"
    "matches it at that frequency, and the wattage.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NEOCAP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
include(CPack)
