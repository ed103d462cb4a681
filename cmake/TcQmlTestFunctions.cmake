# tc_qml_test_functions(<file> <out>): the names of the test functions of a
# Qt Quick Test file (test_*, without the _data functions that feed them),
# however they are indented or laid out, the name on the keyword's line or
# on a later one, in the order they appear. A declaration of a test function
# whose name this cannot read fails the configuration: a function left out
# would run in no ctest entry.
function(tc_qml_test_functions file out)
    # The whole file at once: a declaration may run over several lines.
    file(READ ${file} text)
    set(space "[ \t\r\n]")
    string(REGEX MATCHALL "function${space}+test_" loose "${text}")
    string(REGEX MATCHALL "function${space}+test_[A-Za-z0-9_]+${space}*\\(" found "${text}")
    list(LENGTH loose loose_count)
    list(LENGTH found found_count)
    if(NOT loose_count EQUAL found_count)
        # Name the declarations that cannot be read, each to the end of the
        # line its name stands on.
        string(REGEX MATCHALL "function${space}+test_[^\n;]*" declarations "${text}")
        foreach(declaration IN LISTS declarations)
            if(NOT declaration MATCHES "^function${space}+test_[A-Za-z0-9_]+${space}*(\\(|$)")
                message(FATAL_ERROR "${file}: a test function whose name cannot be read: ${declaration}")
            endif()
        endforeach()
        message(FATAL_ERROR "${file}: a test function whose name cannot be read")
    endif()
    set(names)
    foreach(declaration IN LISTS found)
        string(REGEX REPLACE "^function${space}+(test_[A-Za-z0-9_]+).*$" "\\1" name "${declaration}")
        if(NOT name MATCHES "_data$")
            list(APPEND names ${name})
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()
