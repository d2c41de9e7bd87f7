# The game program and its window module: the program itself needs no SDL library (a headless
# run maps none), and with a display a replay recorded headless plays back in the window the
# program loads, ending on the recorded hash.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${READELF} -d ${CARDMIRE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf -d ${CARDMIRE} failed with ${rc}")
endif()
if(dynamic MATCHES "NEEDED[^\n]*SDL")
  message(FATAL_ERROR "the game program links SDL itself; only the window module may:\n${dynamic}")
endif()
if(NOT EXISTS ${MODULE})
  message(FATAL_ERROR "the window module ${MODULE} was not built")
endif()
if("$ENV{DISPLAY}" STREQUAL "" AND "$ENV{WAYLAND_DISPLAY}" STREQUAL "")
  message(STATUS "no display: the window's replay is not tried (run under xvfb-run)")
  return()
endif()
execute_process(
  COMMAND ${CARDMIRE} --assets ${ASSETS} --data-dir ${WORK}/data --autoplay --fights 1 --seed 7
          --encounter Act1_1 --class KOBOLD --record ${WORK}/fight.replay
  OUTPUT_VARIABLE recorded RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "recording failed with ${rc}:\n${recorded}")
endif()
execute_process(
  COMMAND ${CARDMIRE} --assets ${ASSETS} --data-dir ${WORK}/data --replay ${WORK}/fight.replay
  OUTPUT_VARIABLE replayed ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT replayed MATCHES "\\(window\\)" OR NOT replayed MATCHES "the event log matches")
  message(FATAL_ERROR "the replay in the window did not end on the recorded hash (${rc}):\n${replayed}\n${errors}")
endif()
message(STATUS "${replayed}")
