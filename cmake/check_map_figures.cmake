# The map (ARCHITECTURE.md, the READMEs) holds what lasts; measured figures, with their date and the
# machine's load, live in docs/figures.md only. Fails on a dated figure or a count of tests in the map.
# -DROOT=<source tree>
cmake_minimum_required(VERSION 3.25)
file(GLOB _map ${ROOT}/ARCHITECTURE.md ${ROOT}/README.md ${ROOT}/src/*/README.md ${ROOT}/tools/*/README.md
     ${ROOT}/tests/*/README.md ${ROOT}/bench/README.md)
set(_months "January|February|March|April|May|June|July|August|September|October|November|December")
set(_faults "")
foreach(_file IN LISTS _map)
  file(STRINGS ${_file} _lines)
  file(RELATIVE_PATH _name ${ROOT} ${_file})
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "20[0-9][0-9]-[01][0-9]-[0-3][0-9]|(${_months}) 20[0-9][0-9]|[0-9] tests( |,|\\.|$)")
      string(APPEND _faults "  ${_name}: ${_line}\n")
    endif()
  endforeach()
endforeach()
if(_faults)
  message(FATAL_ERROR "Dated figures or test counts in the map; they belong in docs/figures.md:\n${_faults}")
endif()
