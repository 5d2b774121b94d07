# The shader embedder on small files: includes expanded once each, in place; a version line,
# a precision statement, a missing piece and an include cycle each refused with the file named.
#   cmake -DEMBED=cmake/embed_shaders.cmake -DOUT=dir -P run.cmake
set(dir ${CMAKE_CURRENT_LIST_DIR})
function(embed shader result_var output_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSHADER_DIR=${dir} -DSHADERS=${shader} -DOUT_SOURCE=${OUT}/s.cpp -DOUT_HEADER=${OUT}/s.h
            -DHEADER_NAME=s.h -P ${EMBED}
    RESULT_VARIABLE result ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

embed(twice.vs.glsl result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "twice.vs.glsl was refused: ${output}")
endif()
file(READ ${OUT}/s.cpp source)
string(FIND "${source}" "vec3 inner()" at_inner)
string(FIND "${source}" "vec3 light()" at_light)
string(FIND "${source}" "void main()" at_main)
string(REGEX MATCHALL "vec3 light\\(\\)" lights "${source}")
list(LENGTH lights light_count)
if(at_inner LESS 0 OR NOT at_inner LESS at_light OR NOT at_light LESS at_main OR NOT light_count EQUAL 1
   OR source MATCHES "R\"glsl\\([^)]*#include" OR NOT source MATCHES "const char\\* const twice_vs = R\"glsl\\(")
  message(FATAL_ERROR "twice.vs.glsl was not expanded once, in place:\n${source}")
endif()
file(READ ${OUT}/s.h header)
if(NOT header MATCHES "extern const char\\* const twice_vs;")
  message(FATAL_ERROR "the header does not declare twice_vs:\n${header}")
endif()

foreach(case "versioned.vs.glsl|versioned.vs.glsl: '#version 330 core'"
             "precise.fs.glsl|precise.fs.glsl: 'precision highp float;'"
             "missing.vs.glsl|missing.vs.glsl includes nowhere.glsl"
             "loop.vs.glsl|include cycle loop.vs.glsl -> loop_a.glsl -> loop_b.glsl -> loop_a.glsl")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 shader)
  list(GET case 1 expected)
  embed(${shader} result output)
  string(REGEX REPLACE "[ \t\n]+" " " output "${output}")  # as CMake wraps a message
  string(FIND "${output}" "${expected}" at)
  if(result EQUAL 0 OR at LESS 0)
    message(FATAL_ERROR "${shader}: expected a refusal naming \"${expected}\", got (${result}):\n${output}")
  endif()
endforeach()
message(STATUS "embed_shaders: all cases as expected")
