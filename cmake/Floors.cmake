# The program's libraries by floor, lowest first: a library links only libraries on floors below
# its own, so every link points down and the graph has no cycle. A call that must go up (a lower
# room asking the main window or the options dialog for something) goes through a duty link
# declared low (src/foundation/duty_links.h) instead of a link. Configure stops on a link that
# points up or along its own floor; `cmake --graphviz=floors.dot build` draws the graph.
set(TOLVANE_FLOORS
  "tolvane_platform tolvane_handover"                                  # the system's edges; the hand-over text
  "tolvane_foundation tolvane_ieext tolvane_ie_front tolvane_updater tolvane_browser"
  "tolvane_service"                                                    # the service, its pages and its client
  "tolvane_items tolvane_browser_link"
  "tolvane_bidding"
  "tolvane_options"
  "tolvane_mainwindow"
  "tolvane_clockpower tolvane_dialup tolvane_account"                  # rooms that serve the main window
  "tolvane_maintenance"
  "tolvane_program_start")                                             # the composition root

function(tolvane_check_floors)
  set(_floor 0)
  foreach(_names IN LISTS TOLVANE_FLOORS)
    separate_arguments(_names)
    foreach(_name IN LISTS _names)
      if(NOT TARGET ${_name})
        message(FATAL_ERROR "Floors: ${_name} is no target (cmake/Floors.cmake lists the program's libraries)")
      endif()
      set(_floor_of_${_name} ${_floor})
    endforeach()
    math(EXPR _floor "${_floor} + 1")
  endforeach()
  foreach(_names IN LISTS TOLVANE_FLOORS)
    separate_arguments(_names)
    foreach(_name IN LISTS _names)
      tolvane_direct_links(${_name} _links)
      foreach(_link IN LISTS _links)
        string(FIND "${_link}" "${_name}_" _own_part)
        if(_link MATCHES "^tolvane_" AND NOT _own_part EQUAL 0)  # not a part of its own (its resources)
          if(NOT DEFINED _floor_of_${_link})
            message(FATAL_ERROR "Floors: ${_name} links ${_link}, which cmake/Floors.cmake puts on no floor")
          endif()
          if(NOT _floor_of_${_link} LESS _floor_of_${_name})
            message(FATAL_ERROR "Floors: ${_name} (floor ${_floor_of_${_name}}) links ${_link} "
              "(floor ${_floor_of_${_link}}): a link points down only; reach up through a duty link")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
