# cmake -DFUZZER=target -DSEEDS=corpus-folder -DWORK=scratch-folder -DRUNS=N -P run_fuzz.cmake
# One CI run of a fuzz target: libFuzzer writes the inputs it finds into its first corpus
# folder, so that is a fresh scratch folder and the committed seeds stay as they are.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/new)
file(GLOB seeds ${SEEDS}/*)
list(LENGTH seeds count)
if(count EQUAL 0)
  message(FATAL_ERROR "no seeds in ${SEEDS}")
endif()
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -timeout=10 -artifact_prefix=${WORK}/ ${WORK}/new ${SEEDS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(GLOB found ${WORK}/crash-* ${WORK}/leak-* ${WORK}/timeout-* ${WORK}/oom-*)
  message(FATAL_ERROR "${FUZZER} failed (${rc}); the input: ${found}")
endif()
