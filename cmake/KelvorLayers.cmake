# The layers of src/ (ARCHITECTURE.md, "Layers"): each folder is one library, and a library may include
# only the headers of its own folder and of the libraries it links, which lie below it in
# KELVOR_LAYER_ORDER. The core folders never include Qt. Checked here against the link graph at
# configure time, and against every source's includes at build time (target check_layers, part of
# every build), so the map and the code cannot drift apart.
set(KELVOR_LAYER_ORDER
    platform model printing cards transyt viewcore reports
    resources document viewkit properties layout timing graphs reportbuilder app)

set(_layer_lines "")
set(_rank 0)
foreach(folder IN LISTS KELVOR_LAYER_ORDER)
  set(_rank_${folder} ${_rank})
  math(EXPR _rank "${_rank} + 1")
endforeach()
foreach(folder IN LISTS KELVOR_LAYER_ORDER)
  if(NOT TARGET kelvor_${folder})
    continue()
  endif()
  # The folders this library links, directly or through the libraries it links.
  set(_allowed "")
  set(_queue kelvor_${folder})
  while(_queue)
    list(POP_FRONT _queue _target)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_links ${_target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(_links ${_target} LINK_LIBRARIES)
    endif()
    foreach(_link IN LISTS _links)
      if(_link MATCHES "^kelvor_(.+)$" AND CMAKE_MATCH_1 IN_LIST KELVOR_LAYER_ORDER)
        set(_dep ${CMAKE_MATCH_1})
        if(_target STREQUAL "kelvor_${folder}" AND NOT _rank_${_dep} LESS _rank_${folder})
          message(FATAL_ERROR "kelvor_${folder} links kelvor_${_dep}, which is not below it in the layers "
                              "(KELVOR_LAYER_ORDER in cmake/KelvorLayers.cmake, ARCHITECTURE.md \"Layers\")")
        endif()
        if(NOT _dep IN_LIST _allowed)
          list(APPEND _allowed ${_dep})
          list(APPEND _queue ${_link})
        endif()
      endif()
    endforeach()
  endwhile()
  set(_qt "qt")
  if(folder IN_LIST KELVOR_CORE_FOLDERS)
    set(_qt "noqt")
  endif()
  list(JOIN _allowed " " _allowed_text)
  string(APPEND _layer_lines "${folder} ${_qt} ${_allowed_text}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${_layer_lines}")

file(GLOB_RECURSE _layer_sources CONFIGURE_DEPENDS ${KELVOR_SRC_ROOT}/*.h ${KELVOR_SRC_ROOT}/*.cpp)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
  COMMAND ${CMAKE_COMMAND} -DSRC_ROOT=${KELVOR_SRC_ROOT} -DLAYERS=${CMAKE_BINARY_DIR}/layers.txt
          -DSTAMP=${CMAKE_BINARY_DIR}/layers.checked -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
  DEPENDS ${_layer_sources} ${CMAKE_BINARY_DIR}/layers.txt ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
  COMMENT "Checking that every library includes only the layers below it")
add_custom_target(check_layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
