# Run at install time (install(CODE) in package.cmake), when the prefix is known: writes the
# manual with the licence file's path under this install's prefix, compressed as Debian wants
# it (gzip -9n: no name, no time stamp, so builds are reproducible).
# In: neocap_manual (the source page), neocap_licence (relative to the prefix, or absolute),
#     neocap_gzip, neocap_out (the .gz to write).
set(shown /usr/share/doc/neocap/copyright)  # what the source page names: the Debian package's
if(IS_ABSOLUTE "${neocap_licence}")
  set(path "${neocap_licence}")
else()
  set(path "${CMAKE_INSTALL_PREFIX}/${neocap_licence}")
endif()
# Backslashes and hyphens as roff wants them in a path: literal, and not broken into dashes.
string(REPLACE "\\" "\\e" path "${path}")
string(REPLACE "-" "\\-" path "${path}")

file(READ "${neocap_manual}" page)
string(FIND "${page}" "\n.I ${shown}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${neocap_manual} no longer names ${shown} on a .I line")
endif()
string(REPLACE "\n.I ${shown}\n" "\n.I ${path}\n" page "${page}")
get_filename_component(folder "${neocap_out}" DIRECTORY)
file(WRITE "${folder}/neocap.1" "${page}")
execute_process(COMMAND "${neocap_gzip}" -9nc "${folder}/neocap.1" OUTPUT_FILE "${neocap_out}"
                COMMAND_ERROR_IS_FATAL ANY)
