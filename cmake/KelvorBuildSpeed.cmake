# What keeps a clean build of every target quick (see "Build and test times" in ARCHITECTURE.md).

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# The debug information of an optimised build stays beside each object (.dwo), where the debugger
# finds it, instead of being copied by the linker into each of about a hundred programs.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-gsplit-dwarf>)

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

# The libraries and the GoogleTest programs compile their sources in batches (one translation unit per batch), so that the Qt
# and standard headers are parsed once per batch instead of once per source. Sources listed in
# KELVOR_UNITY_ALONE (paths in the source tree) are compiled on their own: they define file-local names
# that another source of their library defines too.
option(KELVOR_UNITY_BUILD "Compile each library's sources in batches" ON)
set(KELVOR_UNITY_BATCH_SIZE 8)
set(KELVOR_UNITY_ALONE
    src/cards/kelvor_card_loader.cpp src/cards/kelvor_file_writer.cpp src/model/link_info.cpp
    src/viewcore/td_graph_view_renderer.cpp src/viewcore/transyt_graph_link_renderer.cpp
    src/properties/cycle_time_opt_dialogs.cpp src/properties/network_list_pages.cpp
    src/properties/network_property_pages.cpp src/properties/option_pages_program.cpp
    src/properties/link_flow_pages.cpp src/properties/node_property_pages.cpp
    src/properties/print_page_properties_view.cpp src/reportbuilder/stage_diagram_fragments.cpp
    src/timing/grid_view.cpp src/timing/node_stage_view.cpp src/timing/stage_sequence_view.cpp
    src/timing/stage_view.cpp src/timing/transyt_card_view.cpp src/timing/validation_errors_view.cpp
    src/timing/prt_view.cpp tests/cards/test_card_node.cpp tests/cards/test_load_arena_documents.cpp
    tests/cards/test_save_interrupted.cpp tests/document/test_undo_checkpoints.cpp
    tests/model/test_network_validation.cpp tests/reportbuilder/test_picture_fragments.cpp
    tests/reportbuilder/test_report_document.cpp tests/viewcore/test_phase_conversion.cpp
    tests/viewcore/test_td_graph_renderer.cpp tests/cards/test_kelvor_file.cpp
    tests/viewcore/test_tile_geometry.cpp)
# A path that names no source (moved, renamed, or read from another project's tree) would leave its
# source in a batch without a word; refuse it at configure time.
foreach(path IN LISTS KELVOR_UNITY_ALONE)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
    message(FATAL_ERROR "KELVOR_UNITY_ALONE names ${path}, which is not a source of ${PROJECT_SOURCE_DIR}")
  endif()
endforeach()
function(kelvor_unity_build target)
  if(NOT KELVOR_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KELVOR_UNITY_BATCH_SIZE})
  # In a batch every source but the first is an included file, so GCC would warn of each test
  # fixture in an anonymous namespace as if it were in a header.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  foreach(path IN LISTS KELVOR_UNITY_ALONE)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${path} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
