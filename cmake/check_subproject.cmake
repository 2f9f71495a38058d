# Configures a project that adds Kelvor with add_subdirectory (tests/data/subproject) and builds the
# targets that read files of the source tree (the layer check, the user guide), so that a path taken
# from the top project instead of Kelvor's own fails here.
# -DKELVOR_SOURCE=<source tree> -DWORK=<empty folder for the build>
cmake_minimum_required(VERSION 3.25)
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
