# Installation and the Debian package: bin/neocap, the manual page and changelog compressed as
# Debian wants them (gzip -9n: no name, no time stamp, so builds are reproducible), the copyright
# file, and the lintian override that explains the static link.
include(GNUInstallDirs)

set(neocap_deb ${CMAKE_CURRENT_SOURCE_DIR}/deb)
set(neocap_staged ${CMAKE_CURRENT_BINARY_DIR}/staged)
configure_file(${neocap_deb}/changelog ${neocap_staged}/changelog @ONLY)
configure_file(${neocap_deb}/copyright ${neocap_staged}/copyright @ONLY)

find_program(NEOCAP_GZIP gzip REQUIRED)
set(neocap_compressed)
foreach(input ${CMAKE_CURRENT_SOURCE_DIR}/neocap.1 ${neocap_staged}/changelog)
  get_filename_component(name ${input} NAME)
  add_custom_command(OUTPUT ${neocap_staged}/${name}.gz
    COMMAND ${NEOCAP_GZIP} -9nc ${input} > ${neocap_staged}/${name}.gz
    DEPENDS ${input} VERBATIM)
  list(APPEND neocap_compressed ${neocap_staged}/${name}.gz)
endforeach()
add_custom_target(neocap_compressed_docs ALL DEPENDS ${neocap_compressed})

install(TARGETS neocap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${neocap_staged}/neocap.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${neocap_staged}/changelog.gz ${neocap_staged}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/neocap)
if(WIN32)
  # No package on Windows: the licence travels beside the executable, in the build and installed.
  add_custom_command(TARGET neocap POST_BUILD VERBATIM
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE $<TARGET_FILE_DIR:neocap>)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${neocap_deb}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME neocap)

set(CPACK_PACKAGE_NAME neocap)
set(CPACK_PACKAGE_VENDOR "the neocap authors")
set(CPACK_PACKAGE_CONTACT "${NEOCAP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "neon-sign transformer impedance, capacitance and wattage")
# Debian wants description lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "neocap takes a neon-sign transformer's rated output voltage and current,"
  "and optionally the mains frequency, and prints the transformer's impedance,"
  "the capacitance whose reactance matches it at that frequency, and the"
  "wattage. Every figure is computed in single precision and printed with"
  "its exact decimal digits, the same on every platform.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NEOCAP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
if(NEOCAP_DEB_ARCH)  # a cross build names its target; otherwise dpkg names the build machine's
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${NEOCAP_DEB_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The static binary carries the C library and GCC's runtime: Built-Using names their sources.
# CPack has no field for it, so it rides on the Source field's line (the source is neocap).
if(NEOCAP_STATIC AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(${CMAKE_CURRENT_SOURCE_DIR}/built-using.cmake)
  neocap_built_using(neocap_built_using)
  if(neocap_built_using)
    set(CPACK_DEBIAN_PACKAGE_SOURCE "neocap\nBuilt-Using: ${neocap_built_using}")
  endif()
endif()
include(CPack)
