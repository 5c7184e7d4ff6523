# Run by the krelto_layers.* tests (see krelto_layer_check): compiles a file holding one include
# with a layer's include path and fails unless the outcome is the expected one.
#   -DCOMPILER -DSTANDARD   the C++ compiler and its C++20 flag
#   -DINCLUDES              the layer target's include directories, separated by |
#   -DSOURCE_ROOT -DHEADER  src/ and the header, spelled as sources spell it
#   -DEXPECT                VISIBLE (must compile) or HIDDEN (must fail: header not found)
#   -DPROBE                 the file to write and compile
if(NOT EXISTS "${SOURCE_ROOT}/${HEADER}")
  message(FATAL_ERROR "${HEADER} is not in ${SOURCE_ROOT}: this case would prove nothing")
endif()
file(WRITE "${PROBE}" "#include \"${HEADER}\"\n")
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags)
foreach(dir IN LISTS dirs)
  list(APPEND flags "-I${dir}")
endforeach()
execute_process(COMMAND "${COMPILER}" ${STANDARD} -fsyntax-only ${flags} "${PROBE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "VISIBLE")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" should compile with this layer's include path:\n${output}")
  endif()
elseif(EXPECT STREQUAL "HIDDEN")
  if(result EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" compiled, but it belongs to a layer this one may not see")
  endif()
  # g++: "ui/Form.h: No such file or directory"; clang++: "'ui/Form.h' file not found".
  string(REPLACE "." "\\." pattern "${HEADER}")
  if(NOT output MATCHES "${pattern}(' file not found|: No such file or directory)")
    message(FATAL_ERROR "\"${HEADER}\" failed to compile, but not for want of the header:\n${output}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be VISIBLE or HIDDEN, not \"${EXPECT}\"")
endif()
message(STATUS "\"${HEADER}\": ${EXPECT} as expected")
