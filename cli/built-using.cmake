# The Debian Built-Using field of a statically linked program: the source packages, with exact
# versions, of the static libraries the compiler really links from. dpkg names the package that
# holds each library; a cross toolchain's library package is rebuilt from other sources, and its
# own Built-Using names the one the code came from.
set(neocap_static_libraries libc.a libstdc++.a libgcc.a)
set(neocap_library_sources glibc "gcc-[0-9]+" "gcc-[0-9]+")  # the source each library comes from

function(neocap_library_source library source_name result)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -print-file-name=${library}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(REAL_PATH "${path}" path)
  execute_process(COMMAND ${NEOCAP_DPKG_QUERY} --search "${path}"
                  OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "no Debian package holds ${path}, which the static link uses")
  endif()
  string(REGEX REPLACE ":[^:]*$" "" package "${owner}")  # "libc6-dev:amd64: /usr/lib/..."
  execute_process(COMMAND ${NEOCAP_DPKG_QUERY} --show
                          "--showformat=\${source:Package} (= \${source:Version})\n\${Built-Using}"
                          ${package}
                  OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ", " fields "${fields}")
  string(REGEX MATCH "(^|, )(${source_name} \\(= [^)]+\\))" found "${fields}")
  if(NOT found)
    message(FATAL_ERROR "${package} (holding ${path}) names no ${source_name} source: ${fields}")
  endif()
  set(${result} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

function(neocap_built_using result)
  find_program(NEOCAP_DPKG_QUERY dpkg-query)
  set(sources)
  if(NEOCAP_DPKG_QUERY)
    foreach(library source_name IN ZIP_LISTS neocap_static_libraries neocap_library_sources)
      neocap_library_source(${library} ${source_name} source)
      list(APPEND sources "${source}")
    endforeach()
    list(REMOVE_DUPLICATES sources)
  endif()
  list(JOIN sources ", " joined)
  set(${result} "${joined}" PARENT_SCOPE)
endfunction()
