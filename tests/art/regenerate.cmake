# Draws the pictures and grabs the previews twice into fresh folders: the two runs must write the
# same files byte for byte (drawing and painting are deterministic on one machine), and the
# committed art/ must be what the programs make now, compared by decoded pixels (pictureDiff.h: on
# another processor antialiased edges and text come out a step apart in a few pixels; anything
# more is a stale picture). The previews are the windows of this build, with the pictures it
# embeds: the committed ones.
#   cmake -DPROGRAM=quelmora-art -DPREVIEWS=quelmora-previews -DDIFF=pictureDiff -DART=art/
#         -DWORK=folder -P regenerate.cmake
foreach(run first second)
    file(REMOVE_RECURSE ${WORK}/${run})
    foreach(program ${PROGRAM} ${PREVIEWS})
        execute_process(COMMAND ${program} ${WORK}/${run} RESULT_VARIABLE result
                        ERROR_VARIABLE errors)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${program} failed (${result}): ${errors}")
        endif()
    endforeach()
endforeach()

file(GLOB_RECURSE produced RELATIVE ${WORK}/first ${WORK}/first/*)
file(GLOB_RECURSE committed RELATIVE ${ART} ${ART}/pictures/* ${ART}/previews/* ${ART}/pictures.json)
set(missing ${produced})
set(extra ${committed})
list(REMOVE_ITEM missing ${committed})
list(REMOVE_ITEM extra ${produced})
if(missing OR extra)
    message(FATAL_ERROR "quelmora-art and quelmora-previews write other files than art/ holds: "
                        "not committed: ${missing}; committed but no longer made: ${extra}\n"
                        "Run: cmake --build build --target art-pictures, then "
                        "cmake --build build --target art-previews")
endif()

foreach(file IN LISTS produced)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${file}
                            ${WORK}/second/${file} RESULT_VARIABLE twice)
    if(NOT twice EQUAL 0)
        message(FATAL_ERROR "two runs of quelmora-art and quelmora-previews differ in ${file}")
    endif()
endforeach()

execute_process(COMMAND ${DIFF} ${WORK}/first ${ART} ${produced}
                RESULT_VARIABLE stale OUTPUT_VARIABLE report ERROR_VARIABLE errors)
if(stale EQUAL 0 AND report)
    message(STATUS "differences within the tolerance:\n${report}")
elseif(stale EQUAL 1)
    message(FATAL_ERROR "the committed pictures differ from what quelmora-art and "
                        "quelmora-previews make:\n${report}"
                        "Run: cmake --build build --target art-pictures, then "
                        "cmake --build build --target art-previews")
elseif(NOT stale EQUAL 0)
    message(FATAL_ERROR "pictureDiff failed (${stale}): ${errors}")
endif()
file(REMOVE_RECURSE ${WORK}/first ${WORK}/second)
