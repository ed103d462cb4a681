# cmake -DTC_SOURCE_DIR=<root> -P check-test-functions.cmake, with
# XDG_CACHE_HOME set to a folder of the run's own (ctest sets it):
# tc_qml_test_functions finds each test function of a Qt Quick Test file
# however it is indented or laid out, and fails the configuration on one
# whose name it cannot read (run again with -DUNREADABLE=1 for that case).
include(${TC_SOURCE_DIR}/cmake/TcQmlTestFunctions.cmake)
set(WORK $ENV{XDG_CACHE_HOME}/check-test-functions)
file(MAKE_DIRECTORY ${WORK})
if(UNREADABLE)
    file(WRITE ${WORK}/unreadable.qml "TestCase {\n    function test_read() {}\n    function test_cost$() {}\n}\n")
    tc_qml_test_functions(${WORK}/unreadable.qml found)
    message(FATAL_ERROR "a test function whose name cannot be read was left out: ${found}")
endif()

file(WRITE ${WORK}/layouts.qml [=[
import QtQuick
import QtTest

TestCase {
    name: "Layouts"

    function test_fourSpaces() {}
        function test_eightSpaces() {}
	function test_tab() {}
  function test_twoSpaces(){}
function test_noIndent() {}
    function  test_twoSpacesAfterKeyword() {}
    function test_spaceBeforeParenthesis () {}
    function test_rows_data() { return [] }
    function test_rows(data) {}
    function test_first() {} function test_sameLine() {}
    function
        test_nameOnTheNextLine() {}
    function test_parenthesisOnTheNextLine
        () {}
    function helper_test_notOne() {}
    function notATest() {}
}
]=])
tc_qml_test_functions(${WORK}/layouts.qml found)
set(expected test_fourSpaces test_eightSpaces test_tab test_twoSpaces test_noIndent
    test_twoSpacesAfterKeyword test_spaceBeforeParenthesis test_rows test_first test_sameLine
    test_nameOnTheNextLine test_parenthesisOnTheNextLine)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "found: ${found}\nexpected: ${expected}")
endif()

# A failed configuration names the file and the line it cannot place.
execute_process(COMMAND ${CMAKE_COMMAND} -DTC_SOURCE_DIR=${TC_SOURCE_DIR} -DUNREADABLE=1
        -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status ERROR_VARIABLE error)
# CMake wraps its messages to the width of the terminal.
string(REGEX REPLACE "[ \t\n]+" " " error "${error}")
if(status EQUAL 0 OR NOT error MATCHES "unreadable\\.qml: a test function whose name cannot be read:"
        OR NOT error MATCHES "function test_cost\\$")
    message(FATAL_ERROR "an unreadable test function did not fail the configuration: ${error}")
endif()
