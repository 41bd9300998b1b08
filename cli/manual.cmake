# Writes the manual page as it is installed and shipped: the release's version and date in its
# title line (cmake/release.cmake), and the licence file's path where the Unix page names it. Run
# at install time (install(CODE) in package.cmake), when the prefix is known, by the FreeDOS
# package's build and by release/make_dist.py, with cmake -P.
# In: neocap_out (the page to write; a .gz is compressed as Debian wants it, gzip -9n: no name,
#     no time stamp, so builds are reproducible), neocap_licence (optional: the licence's path,
#     absolute or under CMAKE_INSTALL_PREFIX; by default the Debian package's), neocap_gzip (for a
#     .gz).
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/release.cmake")

set(shown /usr/share/doc/neocap/copyright)  # what the source page names: the Debian package's
if(NOT neocap_licence)
  set(path "${shown}")
elseif(IS_ABSOLUTE "${neocap_licence}")
  set(path "${neocap_licence}")
else()
  set(path "${CMAKE_INSTALL_PREFIX}/${neocap_licence}")
endif()
# Backslashes and hyphens as roff wants them in a path: literal, and not broken into dashes.
string(REPLACE "\\" "\\e" path "${path}")
string(REPLACE "-" "\\-" path "${path}")

file(READ "${CMAKE_CURRENT_LIST_DIR}/neocap.1" page)
string(FIND "${page}" "\n.I ${shown}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "cli/neocap.1 no longer names ${shown} on a .I line")
endif()
string(REPLACE "\n.I ${shown}\n" "\n.I ${path}\n" page "${page}")
# Checked before they are written in, since string(CONFIGURE) writes an unset one as nothing.
string(REGEX MATCHALL "@[A-Za-z_][A-Za-z0-9_]*@" placeholders "${page}")
foreach(placeholder IN LISTS placeholders)
  string(REGEX REPLACE "^@(.*)@$" "\\1" name "${placeholder}")
  if(NOT DEFINED "${name}")
    message(FATAL_ERROR "cli/neocap.1: ${placeholder} is no value cmake/release.cmake sets")
  endif()
endforeach()
string(CONFIGURE "${page}" page @ONLY)  # @NEOCAP_VERSION@, @NEOCAP_RELEASE_DATE@

if(neocap_out MATCHES "\\.gz$")
  get_filename_component(folder "${neocap_out}" DIRECTORY)
  file(WRITE "${folder}/neocap.1" "${page}")
  execute_process(COMMAND "${neocap_gzip}" -9nc "${folder}/neocap.1" OUTPUT_FILE "${neocap_out}"
                  COMMAND_ERROR_IS_FATAL ANY)
else()
  file(WRITE "${neocap_out}" "${page}")
endif()
