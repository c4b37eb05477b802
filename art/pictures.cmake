# Embedding the committed pictures of art/pictures/ into a target as Qt resources.
#
#   quelmora_embed_pictures(<target> <file>...)
#
# Each <file> is a path below art/pictures/ (as art/pictures.json lists it, e.g.
# "FButton/flat.png") and is embedded under the resource path ":/art/<file>". The windows' pictures
# go into the game, each control library's built-ins into that library. For convenience the
# variables QUELMORA_PICTURES_quelmora, QUELMORA_PICTURES_pelorin and QUELMORA_PICTURES_tavisk
# hold every file pictures.json gives to that target.
include_guard(GLOBAL)

set(QUELMORA_PICTURES_DIR ${CMAKE_CURRENT_LIST_DIR}/pictures)

foreach(owner quelmora pelorin tavisk)
    set(QUELMORA_PICTURES_${owner} "")
endforeach()
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/pictures.json)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_CURRENT_LIST_DIR}/pictures.json)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/pictures.json quelmora_pictures_json)
    string(JSON quelmora_pictures_count LENGTH "${quelmora_pictures_json}" pictures)
    math(EXPR quelmora_pictures_last "${quelmora_pictures_count} - 1")
    foreach(i RANGE ${quelmora_pictures_last})
        string(JSON owner GET "${quelmora_pictures_json}" pictures ${i} target)
        string(JSON file GET "${quelmora_pictures_json}" pictures ${i} file)
        list(APPEND QUELMORA_PICTURES_${owner} ${file})
    endforeach()
    unset(quelmora_pictures_json)
endif()

function(quelmora_embed_pictures target)
    if(NOT ARGN)
        message(FATAL_ERROR "quelmora_embed_pictures(${target}): no pictures given")
    endif()
    set(paths "")
    foreach(file IN LISTS ARGN)
        if(NOT EXISTS ${QUELMORA_PICTURES_DIR}/${file})
            message(FATAL_ERROR "quelmora_embed_pictures(${target}): art/pictures/${file} does not exist")
        endif()
        list(APPEND paths ${QUELMORA_PICTURES_DIR}/${file})
    endforeach()
    # A target may embed several lists; each becomes a resource of its own name.
    get_property(sets TARGET ${target} PROPERTY QUELMORA_PICTURE_SETS)
    if(NOT sets)
        set(sets 0)
    endif()
    math(EXPR sets "${sets} + 1")
    set_property(TARGET ${target} PROPERTY QUELMORA_PICTURE_SETS ${sets})
    string(MAKE_C_IDENTIFIER "${target}_pictures${sets}" name)
    # Not compressed: a PNG is compressed already, and unpacking the odd small BMP a library reads
    # at start-up would bring the decompressor's code and buffers into the process for nothing else.
    qt_add_resources(${target} ${name} PREFIX /art BASE ${QUELMORA_PICTURES_DIR} FILES ${paths}
                     OPTIONS --no-compress)
endfunction()
