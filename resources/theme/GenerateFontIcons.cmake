# Writes the icon-name table (a QML script library with one member, "map")
# from the icon font's code-point map, keeping only the names listed in
# NAMES_FILE, in that file's order. The font knows far more names than the
# pages use; the list, not the font, decides which names are icons.
#
# tc_generate_fonticons(NAMES_FILE <list> CODEPOINTS <scss map> OUTPUT <js>)
# Also usable as a script: cmake -DNAMES_FILE=... -DCODEPOINTS=... -DOUTPUT=... -P GenerateFontIcons.cmake
function(tc_generate_fonticons)
    cmake_parse_arguments(G "" "NAMES_FILE;CODEPOINTS;OUTPUT" "" ${ARGN})
    file(STRINGS "${G_NAMES_FILE}" names)
    file(STRINGS "${G_CODEPOINTS}" map_lines REGEX "^[ \t]*\"[a-z0-9_]+\":[ \t]*[0-9a-fA-F]+,?[ \t]*$")
    foreach(line IN LISTS map_lines)
        string(REGEX REPLACE "^[ \t]*\"([a-z0-9_]+)\":[ \t]*([0-9a-fA-F]+).*$" "\\1;\\2" pair "${line}")
        list(GET pair 0 key)
        list(GET pair 1 code)
        set(cp_${key} "${code}")
    endforeach()

    set(body "")
    set(missing "")
    foreach(name IN LISTS names)
        string(STRIP "${name}" name)
        if(name STREQUAL "")
            continue()
        endif()
        if(NOT DEFINED cp_${name})
            list(APPEND missing "${name}")
            continue()
        endif()
        string(TOUPPER "${cp_${name}}" code)
        string(APPEND body "    \"${name}\": \"\\u${code}\",\n")
    endforeach()
    if(missing)
        message(FATAL_ERROR "The icon font's code-point map lacks: ${missing}")
    endif()
    string(REGEX REPLACE ",\n$" "\n" body "${body}")

    set(text ".pragma library\n\n// Generated from the icon font's code-point map: edit the name list beside the\n// generator, not this file.\n\nvar map = {\n${body}}\n")
    # Written only when it differs, so concurrent configures and the module's
    # glob see a stable file.
    string(RANDOM LENGTH 8 suffix)
    set(tmp "${G_OUTPUT}.${suffix}.tmp")
    file(WRITE "${tmp}" "${text}")
    file(COPY_FILE "${tmp}" "${G_OUTPUT}" ONLY_IF_DIFFERENT)
    file(REMOVE "${tmp}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    tc_generate_fonticons(NAMES_FILE "${NAMES_FILE}" CODEPOINTS "${CODEPOINTS}" OUTPUT "${OUTPUT}")
endif()
