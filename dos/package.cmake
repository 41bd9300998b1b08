# The FreeDOS package, build/<preset>/neocap-<version>-dos.zip: the program, its LSM entry, the
# manual for DOS as plain text, the licence, and the sources of the commit checked out (git).
# Its dates are the manual page's release date, so two builds of one commit are byte-identical.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(NEOCAP_GROFF groff REQUIRED)

set(neocap_manual ${PROJECT_SOURCE_DIR}/cli/neocap.1)
file(STRINGS ${neocap_manual} neocap_title REGEX "^\\.TH ")
string(REGEX MATCH "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" neocap_release_date "${neocap_title}")

set(neocap_dos_package ${PROJECT_BINARY_DIR}/neocap-${PROJECT_VERSION}-dos.zip)
# Written on every build: its sources are those of the commit checked out, which no file
# dependency tracks.
add_custom_target(neocap_dos_package ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/make_package.py
          --com $<TARGET_FILE:neocap> --manual ${neocap_manual} --licence ${PROJECT_SOURCE_DIR}/LICENSE
          --version ${PROJECT_VERSION} --date ${neocap_release_date}
          --maintainer ${NEOCAP_MAINTAINER} --groff ${NEOCAP_GROFF} --source ${PROJECT_SOURCE_DIR}
          --out ${neocap_dos_package}
  BYPRODUCTS ${neocap_dos_package}
  DEPENDS neocap make_package.py ${neocap_manual} ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Writing the FreeDOS package neocap-${PROJECT_VERSION}-dos.zip" VERBATIM)
