# Draws the pictures twice into fresh folders and compares every file byte for byte: with each
# other (the drawing is deterministic) and with the committed art/ (the committed pictures are
# what the drawing program draws now).
#   cmake -DPROGRAM=quelmora-art -DART=art/ -DWORK=folder -P regenerate.cmake
foreach(run first second)
    file(REMOVE_RECURSE ${WORK}/${run})
    execute_process(COMMAND ${PROGRAM} ${WORK}/${run} RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "quelmora-art failed (${result}): ${errors}")
    endif()
endforeach()

file(GLOB_RECURSE produced RELATIVE ${WORK}/first ${WORK}/first/*)
file(GLOB_RECURSE committed RELATIVE ${ART} ${ART}/pictures/* ${ART}/previews/* ${ART}/pictures.json)
set(missing ${produced})
set(extra ${committed})
list(REMOVE_ITEM missing ${committed})
list(REMOVE_ITEM extra ${produced})
if(missing OR extra)
    message(FATAL_ERROR "quelmora-art writes other files than art/ holds: not committed: "
                        "${missing}; committed but no longer drawn: ${extra}\n"
                        "Run: cmake --build build --target art-pictures")
endif()

set(differences "")
foreach(file IN LISTS produced)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${file}
                            ${WORK}/second/${file} RESULT_VARIABLE twice)
    if(NOT twice EQUAL 0)
        message(FATAL_ERROR "two runs of quelmora-art differ in ${file}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${file} ${ART}/${file}
                    RESULT_VARIABLE stale)
    if(NOT stale EQUAL 0)
        list(APPEND differences ${file})
    endif()
endforeach()
if(differences)
    message(FATAL_ERROR "the committed pictures differ from what quelmora-art draws: "
                        "${differences}\nRun: cmake --build build --target art-pictures")
endif()
file(REMOVE_RECURSE ${WORK}/first ${WORK}/second)
