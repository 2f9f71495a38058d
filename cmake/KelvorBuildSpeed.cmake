# What keeps a clean build of every target quick (see "Build and test times" in ARCHITECTURE.md).

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# lld links a program in about a third of the time of the default linker, gold in half; there are
# about a hundred test programs and benchmarks.
include(CheckLinkerFlag)
foreach(linker lld gold)
  check_linker_flag(CXX -fuse-ld=${linker} KELVOR_HAVE_LD_${linker})
  if(KELVOR_HAVE_LD_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# Test programs and benchmarks carry line tables only (file and line in backtraces and sanitizer
# reports). Full debug information doubles the compile time of a test that includes the Qt Widgets
# headers and makes each program ten times larger; the libraries under test keep theirs.
macro(kelvor_test_debug_info)
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endmacro()
