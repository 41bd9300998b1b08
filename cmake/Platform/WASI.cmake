# CMake before 3.31 does not know the WASI system: a static, single-binary platform.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX "")
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
