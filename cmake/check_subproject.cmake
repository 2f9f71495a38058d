# Configures a project that adds Kelvor with add_subdirectory (tests/data/subproject) and builds the
# targets that read files of the source tree (the layer check, the user guide), so that a path taken
# from the top project instead of Kelvor's own fails here.
# -DKELVOR_SOURCE=<source tree> -DWORK=<empty folder for the build>
cmake_minimum_required(VERSION 3.25)
# The top project's directories name another project's tree when Kelvor is a part: none of its
# CMake files may use them.
file(GLOB_RECURSE _cmake_files ${KELVOR_SOURCE}/CMakeLists.txt ${KELVOR_SOURCE}/*.cmake)
set(_top_paths "")
foreach(_file IN LISTS _cmake_files)
  file(RELATIVE_PATH _name ${KELVOR_SOURCE} ${_file})
  if(_name MATCHES "^(build|tests/data/)" OR _name STREQUAL "cmake/check_subproject.cmake")
    continue()
  endif()
  file(STRINGS ${_file} _lines REGEX "CMAKE_(SOURCE|BINARY)_DIR")
  foreach(_line IN LISTS _lines)
    string(APPEND _top_paths "  ${_name}: ${_line}\n")
  endforeach()
endforeach()
if(_top_paths)
  message(FATAL_ERROR "Paths from the top project (use PROJECT_SOURCE_DIR and PROJECT_BINARY_DIR):\n${_top_paths}")
endif()
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${KELVOR_SOURCE}/tests/data/subproject -B ${WORK} -G Ninja
          -DKELVOR_SOURCE=${KELVOR_SOURCE} -DKELVOR_BUILD_TESTS=OFF -DKELVOR_BUILD_BENCH=OFF
  RESULT_VARIABLE _configured)
if(NOT _configured EQUAL 0)
  message(FATAL_ERROR "Kelvor as a subproject: configuring failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target check_layers user_guide RESULT_VARIABLE _built)
if(NOT _built EQUAL 0)
  message(FATAL_ERROR "Kelvor as a subproject: building the layer check and the user guide failed")
endif()
if(NOT EXISTS "${WORK}/kelvor/src/app/Kelvor V2 User Guide.pdf")
  message(FATAL_ERROR "Kelvor as a subproject: the user guide was not made beside the program")
endif()
message(STATUS "Kelvor builds as a subproject")
