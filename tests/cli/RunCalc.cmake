# Runs kavrelon-calc once and checks what it did.
#   CALC    the program
#   ARGS    its arguments, separated by "|"
#   STDIN   file for standard input (default: empty input)
#   EXIT    expected exit status
#   EXPECT  file with the expected JSON output, compared as JSON (key order free)
#   EXPECT_LINES  file with one JSON object per expected output line; each
#           object's members must be found in the line, objects compared
#           member by member, everything else exactly
#   EXPECT_BYTES  file the standard output must equal byte for byte
#   REGEX   regular expression the standard output must match
#   STDERR_REGEX  regular expression the standard error must match
#   STDOUT  file standard output goes to instead (e.g. /dev/full)
#   FILE    a file the run writes, removed before it; FILE_REGEX the
#           expression its text must match
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" args "${ARGS}")
if(FILE)
  file(REMOVE ${FILE})
endif()
if(NOT STDIN)
  set(STDIN /dev/null)
endif()
if(STDOUT)
  execute_process(COMMAND ${CALC} ${args}
    INPUT_FILE ${STDIN} OUTPUT_FILE ${STDOUT}
    ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(out "")
else()
  execute_process(COMMAND ${CALC} ${args}
    INPUT_FILE ${STDIN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
endif()

set(failures "")
macro(fail message)
  string(APPEND failures "${message}\n")
endmacro()

if(NOT rc STREQUAL "${EXIT}")
  fail("exit status ${rc}, expected ${EXIT}")
endif()

if(EXPECT)
  file(READ ${EXPECT} expected)
  string(JSON same ERROR_VARIABLE jerr EQUAL "${expected}" "${out}")
  if(jerr)
    fail("output is not JSON: ${jerr}")
  elseif(NOT same)
    fail("output differs from ${EXPECT}")
  endif()
endif()

# Every member of `expected` (a JSON object) is in `actual` with the same value.
function(check_members expected actual path)
  string(JSON n LENGTH "${expected}")
  if(n EQUAL 0)
    return()
  endif()
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(JSON key MEMBER "${expected}" ${i})
    string(JSON etype TYPE "${expected}" "${key}")
    string(JSON atype ERROR_VARIABLE missing TYPE "${actual}" "${key}")
    if(missing)
      set(failures "${failures}${path}.${key} missing\n" PARENT_SCOPE)
      continue()
    endif()
    string(JSON evalue GET "${expected}" "${key}")
    string(JSON avalue GET "${actual}" "${key}")
    if(NOT etype STREQUAL atype)
      set(failures "${failures}${path}.${key} is ${atype}, expected ${etype}\n" PARENT_SCOPE)
    elseif(etype STREQUAL "OBJECT")
      check_members("${evalue}" "${avalue}" "${path}.${key}")
      set(failures "${failures}" PARENT_SCOPE)
    elseif(etype STREQUAL "ARRAY")
      string(JSON same EQUAL "${evalue}" "${avalue}")
      if(NOT same)
        set(failures "${failures}${path}.${key} is ${avalue}, expected ${evalue}\n" PARENT_SCOPE)
      endif()
    elseif(NOT evalue STREQUAL avalue)
      set(failures "${failures}${path}.${key} is '${avalue}', expected '${evalue}'\n" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Splits text into lines without CMake list semantics (brackets, semicolons).
function(take_line text_var line_var)
  string(FIND "${${text_var}}" "\n" nl)
  if(nl EQUAL -1)
    set(${line_var} "${${text_var}}" PARENT_SCOPE)
    set(${text_var} "" PARENT_SCOPE)
  else()
    string(SUBSTRING "${${text_var}}" 0 ${nl} line)
    math(EXPR rest "${nl} + 1")
    string(SUBSTRING "${${text_var}}" ${rest} -1 remaining)
    set(${line_var} "${line}" PARENT_SCOPE)
    set(${text_var} "${remaining}" PARENT_SCOPE)
  endif()
endfunction()

if(EXPECT_LINES)
  file(READ ${EXPECT_LINES} expected)
  set(actual "${out}")
  set(number 0)
  while(NOT expected STREQUAL "")
    take_line(expected eline)
    if(eline STREQUAL "")
      continue()
    endif()
    math(EXPR number "${number} + 1")
    take_line(actual aline)
    string(JSON atype ERROR_VARIABLE jerr TYPE "${aline}" "status")
    if(jerr)
      fail("line ${number} is not a JSON object with a status: '${aline}'")
    else()
      check_members("${eline}" "${aline}" "line ${number}")
    endif()
  endwhile()
  if(NOT actual STREQUAL "")
    fail("more output lines than expected: '${actual}'")
  endif()
endif()

if(EXPECT_BYTES)
  file(READ ${EXPECT_BYTES} expected)
  if(NOT out STREQUAL expected)
    fail("output differs from ${EXPECT_BYTES}")
  endif()
endif()

if(DEFINED REGEX AND NOT out MATCHES "${REGEX}")
  fail("output does not match '${REGEX}'")
endif()

if(DEFINED STDERR_REGEX AND NOT err MATCHES "${STDERR_REGEX}")
  fail("standard error does not match '${STDERR_REGEX}'")
endif()

if(FILE)
  if(NOT EXISTS ${FILE})
    fail("${FILE} was not written")
  else()
    file(READ ${FILE} written)
    if(DEFINED FILE_REGEX AND NOT written MATCHES "${FILE_REGEX}")
      fail("${FILE} does not match '${FILE_REGEX}':\n${written}")
    endif()
  endif()
endif()

if(failures)
  message(FATAL_ERROR "kavrelon-calc ${ARGS}\n${failures}--- stdout:\n${out}--- stderr:\n${err}")
endif()
