# Runs one quelmora-ctltest script on the scroll bar and compares what it prints with what the
# script expects.
#
# A script is what quelmora-ctltest reads on standard input, with two kinds of comment lines that
# it skips and this runner reads:
#   #! OPTIONS      options for quelmora-ctltest (paths relative to the top of the tree)
#   #> LINE         a line the run prints, in the order of the script
#
#   cmake -DCTLTEST=... -DREGSVR=... -DLIBRARY=... -DSCRIPT=... -DTOP=... -DWORK=... -P runScript.cmake
foreach(v CTLTEST REGSVR LIBRARY SCRIPT TOP WORK)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "runScript.cmake: ${v} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(hive ${WORK}/hive.db)

execute_process(COMMAND ${REGSVR} --hive ${hive} ${LIBRARY}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "registering ${LIBRARY} failed (${status}):\n${out}${err}")
endif()

file(STRINGS ${SCRIPT} lines ENCODING UTF-8)
set(options "")
set(expected "")
foreach(line IN LISTS lines)
    if(line MATCHES "^#! (.*)$")
        separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
        list(APPEND options ${more})
    elseif(line MATCHES "^#> (.*)$")
        string(APPEND expected "${CMAKE_MATCH_1}\n")
    endif()
endforeach()

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data XDG_RUNTIME_DIR=${WORK}
            ${CTLTEST} --hive ${hive} ${options} Pelorin.gsbScrollBar
    WORKING_DIRECTORY ${TOP}
    INPUT_FILE ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "quelmora-ctltest ended with ${status}:\n${err}")
endif()
if(NOT out STREQUAL expected)
    file(WRITE ${WORK}/expected.txt "${expected}")
    file(WRITE ${WORK}/printed.txt "${out}")
    execute_process(COMMAND diff -u ${WORK}/expected.txt ${WORK}/printed.txt
                    OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "${SCRIPT}: the run printed other lines than the script expects:\n"
                        "${difference}")
endif()
