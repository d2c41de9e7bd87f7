# Plays the same checked, seeded bot fights with the clock stepping every tick and jumping to
# the next timer, and fails unless every fight's line (result, turns, health, cards, event-log
# hash) is the same. Only the summary's frame count may differ: jumping runs fewer frames. The
# fights go through every encounter in turn, both classes alternating.
file(MAKE_DIRECTORY ${WORK})
foreach(policy random greedy)
  foreach(mode jump every)
    set(flag "")
    if(mode STREQUAL "every")
      set(flag "--every-tick")
    endif()
    execute_process(
      COMMAND ${CARDMIRE} --assets ${ASSETS} --data-dir ${WORK}/data --autoplay --check ${flag} --policy ${policy}
              --fights ${FIGHTS} --seed 3000
      OUTPUT_FILE ${WORK}/${policy}_${mode}.txt RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      file(READ ${WORK}/${policy}_${mode}.txt out)
      message(FATAL_ERROR "the ${policy} bot (${mode}) failed with ${rc}:\n${out}")
    endif()
    file(STRINGS ${WORK}/${policy}_${mode}.txt lines_${mode} REGEX "^seed=")
  endforeach()
  list(LENGTH lines_jump n)
  if(NOT n EQUAL ${FIGHTS})
    message(FATAL_ERROR "the ${policy} bot printed ${n} fights, not ${FIGHTS}")
  endif()
  if(NOT lines_jump STREQUAL lines_every)
    string(REPLACE ";" "\n" a "${lines_every}")
    string(REPLACE ";" "\n" b "${lines_jump}")
    message(FATAL_ERROR "the ${policy} bot's fights differ\nevery tick:\n${a}\njumping:\n${b}")
  endif()
endforeach()
message(STATUS "${FIGHTS} fights per policy: the same stepping every tick and jumping")
