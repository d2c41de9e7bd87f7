# Runs one checked bot soak and compares its output, line for line, with the golden file kept in
# tests/golden/. Any change to a fight's event log shows up as a changed hash on the seed's line.
# After a change that is meant to alter the logs, record the new output with
#   scripts/update-golden
# and commit it on its own, naming the seeds that changed and why.
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CARDMIRE} --assets ${ASSETS} --data-dir ${WORK}/data --autoplay --check
          --policy ${POLICY} --class ${CLASS} --fights ${FIGHTS} --seed ${SEED} --encounter ${ENCOUNTERS}
  OUTPUT_FILE ${WORK}/soak_${POLICY}_${CLASS}.txt RESULT_VARIABLE rc)
file(READ ${WORK}/soak_${POLICY}_${CLASS}.txt actual)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the soak failed with ${rc}:\n${actual}")
endif()
file(READ ${GOLDEN} expected)
if(NOT actual STREQUAL expected)
  string(REPLACE "\n" ";" actual_lines "${actual}")
  string(REPLACE "\n" ";" expected_lines "${expected}")
  set(changed "")
  list(LENGTH expected_lines n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    list(GET expected_lines ${i} want)
    list(LENGTH actual_lines have_n)
    if(i LESS have_n)
      list(GET actual_lines ${i} got)
    else()
      set(got "(missing)")
    endif()
    if(NOT want STREQUAL got)
      string(APPEND changed "  golden: ${want}\n  now:    ${got}\n")
    endif()
  endforeach()
  message(FATAL_ERROR "the soak's output differs from ${GOLDEN}:\n${changed}")
endif()
message(STATUS "soak output matches ${GOLDEN}")
