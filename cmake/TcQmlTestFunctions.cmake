# tc_qml_test_functions(<file> <out>): the names of the test functions of a
# Qt Quick Test file (test_*, without the _data functions that feed them),
# however they are indented or laid out, in the order they appear. A line
# that declares a test function whose name this cannot read fails the
# configuration: a function left out would run in no ctest entry.
function(tc_qml_test_functions file out)
    file(STRINGS ${file} lines REGEX "function[ \t]+test_")
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX MATCHALL "function[ \t]+test_" loose "${line}")
        string(REGEX MATCHALL "function[ \t]+test_[A-Za-z0-9_]+[ \t]*\\(" found "${line}")
        list(LENGTH loose loose_count)
        list(LENGTH found found_count)
        if(NOT loose_count EQUAL found_count)
            message(FATAL_ERROR "${file}: a test function whose name cannot be read: ${line}")
        endif()
        foreach(declaration IN LISTS found)
            string(REGEX REPLACE "^function[ \t]+(test_[A-Za-z0-9_]+).*$" "\\1" name "${declaration}")
            if(NOT name MATCHES "_data$")
                list(APPEND names ${name})
            endif()
        endforeach()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()
