# Build speed on gcc and clang: line tables instead of full debug information, a fast linker
# and ccache when they are installed. Nothing here changes what the program does.

# RelWithDebInfo keeps line tables for backtraces (-g1); full debug information made most of
# the object bytes and a third of the compile time.
# A value the user set in the cache is kept.
if(CMAKE_CXX_FLAGS_RELWITHDEBINFO STREQUAL "-O2 -g -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
endif()

# The linker: lld, else gold, else the default one.
if(NOT MSVC AND NOT DEFINED VELUNDA_LINKER)
  find_program(_velunda_lld ld.lld)
  find_program(_velunda_gold ld.gold)
  if(_velunda_lld)
    set(_linker lld)
  elseif(_velunda_gold)
    set(_linker gold)
  else()
    set(_linker "")
  endif()
  set(VELUNDA_LINKER "${_linker}" CACHE STRING "Linker passed as -fuse-ld= (lld, gold or empty)")
endif()
if(VELUNDA_LINKER)
  add_link_options(-fuse-ld=${VELUNDA_LINKER})
endif()

# ccache, with settings that let a second clone on the same machine reuse the first one's
# objects: paths under the clone are hashed relative to it, the working folder is not hashed,
# and the precompiled header and freshly generated headers are cacheable. Depend mode takes
# the headers from the compiler's dependency file instead of running the preprocessor a
# second time on every miss.
option(VELUNDA_CCACHE "Compile through ccache when it is installed" ON)
find_program(VELUNDA_CCACHE_PROGRAM ccache)
if(VELUNDA_CCACHE AND VELUNDA_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${VELUNDA_CCACHE_PROGRAM})
endif()

# The warnings gcc and clang share, as errors in CI builds (VELUNDA_WERROR).
set(VELUNDA_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
