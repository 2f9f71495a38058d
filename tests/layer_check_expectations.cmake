# Runs the build's layer check (cmake/check_layers.cmake) on the small tree tests/data/layers and
# checks that it refuses exactly the includes that break the layers, in either include form.
# -DCHECK=<check_layers.cmake> -DFIXTURE=<tests/data/layers> -DSTAMP=<file>
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSRC_ROOT=${FIXTURE}/src -DROOT=${FIXTURE} -DLAYERS=${FIXTURE}/layers.txt
          -DSTAMP=${STAMP} -P ${CHECK}
  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(APPEND _out "${_err}")
string(REGEX REPLACE "\n +" " " _out "${_out}")
set(_refused
    "src/model/upward.h: #include \"document/kelvor_doc.h\": kelvor_model does not link kelvor_document"
    "src/model/angled.h: #include <document/kelvor_doc.h>: kelvor_model does not link kelvor_document"
    "src/cards/uses_qt.h: #include <QString>: kelvor_cards uses no Qt"
    "src/cards/lower_qt.h: #include <qstring.h>: kelvor_cards uses no Qt"
    "tests/model/test_upward.cpp: #include \"document/kelvor_doc.h\": tests/model does not link kelvor_document"
    "tests/model/fixture.h: #include <QImage>: tests/model uses no Qt")
set(_allowed good.h base.h view.cpp test_good.cpp bench_ok.cpp)
set(_faults "")
if(_result EQUAL 0)
  string(APPEND _faults "the check passed a tree that breaks the layers\n")
endif()
foreach(_line IN LISTS _refused)
  string(FIND "${_out}" "${_line}" _at)
  if(_at LESS 0)
    string(APPEND _faults "not refused: ${_line}\n")
  endif()
endforeach()
foreach(_name IN LISTS _allowed)
  if(_out MATCHES "/${_name}:")
    string(APPEND _faults "refused though allowed: ${_name}\n")
  endif()
endforeach()
if(_faults)
  message(FATAL_ERROR "${_faults}The check said:\n${_out}")
endif()
message(STATUS "The layer check refuses what breaks the layers and nothing else")
