# The built program from the command line: the sample against its reviewed
# project and report, then the start failures with their statuses and
# messages. Run by CTest with `cmake -P`:
#
#   -DTOOL=<kanwand or kanwand.exe> -DEMULATOR=<wine or empty>
#   -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch directory, emptied first>
#
# The project file's window label is the program's argv[0], and the golden
# project has "kanwand", so the program is always started as `kanwand`:
# natively through PATH; under wine through its cmd, because `wine kanwand`
# hands the program the full path Z:\...\kanwand.exe as argv[0].
#
# Under wine (and on Windows) standard output and error are in text mode and
# every "\n" arrives as CR LF; the texts are compared with CR LF turned into
# LF. The project file is written in binary mode and compared byte for byte.

cmake_minimum_required(VERSION 3.20)

foreach(var TOOL SOURCE_DIR WORK_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "cli_test.cmake: ${var} is not set")
  endif()
endforeach()

set(failures 0)
set(nothing "")
# check(<message> <condition...>): counts and reports a condition that fails.
function(check message)
  if(NOT (${ARGN}))
    message(SEND_ERROR "${message}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()

string(ASCII 228 ae)
string(ASCII 246 oe)
string(ASCII 252 ue)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${SOURCE_DIR}/examples/probe.VIR" DESTINATION "${WORK_DIR}")
file(WRITE "${WORK_DIR}/../cli_empty_input" "")
set(empty_input "${WORK_DIR}/../cli_empty_input")

get_filename_component(tool_dir "${TOOL}" DIRECTORY)
get_filename_component(tool_file "${TOOL}" NAME)
set(windows_tool FALSE)
if(tool_file MATCHES "\\.exe$")
  set(windows_tool TRUE)
endif()

if(EMULATOR)
  # A program run by wine's cmd is looked up in the current directory first.
  set(launch ${EMULATOR} cmd /c kanwand)
  set(tool_copy "${WORK_DIR}/${tool_file}")
  file(COPY "${TOOL}" DESTINATION "${WORK_DIR}")
  if(NOT DEFINED ENV{WINEDEBUG})
    set(ENV{WINEDEBUG} -all)
  endif()
  # Wine's first start in a fresh prefix writes lines on stderr; that run's
  # output is not looked at.
  execute_process(COMMAND ${EMULATOR} cmd /c exit 0
    WORKING_DIRECTORY "${WORK_DIR}" INPUT_FILE "${empty_input}"
    OUTPUT_QUIET ERROR_QUIET)
else()
  set(launch kanwand)
  if(CMAKE_HOST_WIN32)
    set(ENV{PATH} "${tool_dir};$ENV{PATH}")
  else()
    set(ENV{PATH} "${tool_dir}:$ENV{PATH}")
  endif()
endif()

# Runs `kanwand <args...>` in DIR; sets status, out and err (CR LF as LF).
function(run_kanwand dir)
  execute_process(COMMAND ${launch} ${ARGN}
    WORKING_DIRECTORY "${dir}"
    INPUT_FILE "${empty_input}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE stdout
    ERROR_VARIABLE stderr)
  string(REPLACE "\r\n" "\n" stdout "${stdout}")
  string(REPLACE "\r\n" "\n" stderr "${stderr}")
  set(status "${result}" PARENT_SCOPE)
  set(out "${stdout}" PARENT_SCOPE)
  set(err "${stderr}" PARENT_SCOPE)
endfunction()

function(listing dir result)
  file(GLOB names RELATIVE "${dir}" "${dir}/*")
  list(SORT names)
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

# --- the sample --------------------------------------------------------------
run_kanwand("${WORK_DIR}" probe)
check("sample: status ${status}, stderr: ${err}" status EQUAL 0)
check("sample: unexpected stderr: [${err}]" err STREQUAL nothing)
file(READ "${SOURCE_DIR}/tests/golden/probe.report" golden_report)
check("sample: report differs from tests/golden/probe.report:\n${out}"
  out STREQUAL golden_report)
if(EXISTS "${WORK_DIR}/probe.qti")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    "${WORK_DIR}/probe.qti" "${SOURCE_DIR}/tests/golden/probe.qti"
    RESULT_VARIABLE differs)
  check("sample: ${WORK_DIR}/probe.qti differs from tests/golden/probe.qti"
    differs EQUAL 0)
else()
  check("sample: no project file probe.qti written" FALSE)
endif()

# A second run replaces the project by an identical one and leaves nothing
# else behind.
file(WRITE "${WORK_DIR}/probe.qti" "old project\n")
run_kanwand("${WORK_DIR}" probe.VIR)
check("rerun: status ${status}, stderr: ${err}" status EQUAL 0)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
  "${WORK_DIR}/probe.qti" "${SOURCE_DIR}/tests/golden/probe.qti"
  RESULT_VARIABLE differs)
check("rerun: probe.qti differs from tests/golden/probe.qti" differs EQUAL 0)
listing("${WORK_DIR}" after_sample)
set(expected_listing probe.VIR probe.qti)
if(EMULATOR)
  list(APPEND expected_listing "${tool_file}")
  list(SORT expected_listing)
endif()
check("rerun: work directory holds [${after_sample}]"
  after_sample STREQUAL expected_listing)

# --- start failures: status, message, nothing written ------------------------
set(case_names usage missing no_name)
set(usage_args a b)
set(usage_status 2)
set(usage_err "Aufruf: kanwand [quelldatei]\n")
set(usage_out "")
set(missing_args fehlt)
set(missing_status 2)
set(missing_err "Die Datei fehlt.VIR kann nicht ge${oe}ffnet werden.\n")
set(missing_out "")
set(no_name_args "")
set(no_name_status 1)
set(no_name_err "Keine Quelldatei angegeben!\n")
set(no_name_out "Bitte geben Sie den Namen der Quelldatei an: ")

foreach(case IN LISTS case_names)
  run_kanwand("${WORK_DIR}" ${${case}_args})
  check("${case}: status ${status}, expected ${${case}_status}"
    status EQUAL ${case}_status)
  check("${case}: stderr [${err}], expected [${${case}_err}]"
    err STREQUAL ${case}_err)
  check("${case}: stdout [${out}], expected [${${case}_out}]"
    out STREQUAL ${case}_out)
  listing("${WORK_DIR}" now)
  check("${case}: work directory changed to [${now}]" now STREQUAL after_sample)
endforeach()

# --- Windows: names that differ only in case denote the same file ------------
# `kanwand PROBE.QTI` makes the project name PROBE.qti, which is the source
# itself when probe.qti exists: it must be refused and the file kept.
if(windows_tool)
  set(case_dir "${WORK_DIR}/case")
  file(MAKE_DIRECTORY "${case_dir}")
  file(COPY "${SOURCE_DIR}/examples/probe.VIR" DESTINATION "${case_dir}")
  file(RENAME "${case_dir}/probe.VIR" "${case_dir}/probe.qti")
  if(EMULATOR)
    file(COPY "${TOOL}" DESTINATION "${case_dir}")
  endif()
  listing("${case_dir}" before)
  run_kanwand("${case_dir}" PROBE.QTI)
  check("case: status ${status}, expected 2" status EQUAL 2)
  set(expected_err "Die Projektdatei PROBE.qti w${ue}rde die Quelldatei ${ue}berschreiben.\n")
  check("case: stderr [${err}], expected [${expected_err}]" err STREQUAL expected_err)
  string(REPLACE "probe.VIR" "PROBE.QTI" expected_out "${golden_report}")
  check("case: report [${out}]" out STREQUAL expected_out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    "${case_dir}/probe.qti" "${SOURCE_DIR}/examples/probe.VIR"
    RESULT_VARIABLE differs)
  check("case: the source probe.qti was changed" differs EQUAL 0)
  listing("${case_dir}" now)
  check("case: directory changed to [${now}]" now STREQUAL before)
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
