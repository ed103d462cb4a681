# Test helpers: one Qt Test executable per class or small group, linked to
# its subsystem's library, labelled by subsystem and run offscreen.

set(TC_TEST_ENV
    QT_QPA_PLATFORM=offscreen
    QT_QUICK_CONTROLS_STYLE=Material
    QT_LOGGING_RULES=qt.qml.typeregistration.warning=false
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/asan.supp
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/ubsan.supp)

# Sets a test's environment: the common variables, and settings, data and
# cache folders of its own, so tests never touch the user's files nor each
# other's when ctest runs them in parallel.
# FULL_LEAK_STACKS: the leak checker records whole allocation stacks (slower),
# for tests whose windows leave Qt's own image textures behind at exit: only
# a whole stack reaches the frames that lsan.supp names for them.
function(tc_set_test_env test)
    cmake_parse_arguments(E "FULL_LEAK_STACKS" "" "" ${ARGN})
    set(env "${TC_TEST_ENV}")
    if(E_FULL_LEAK_STACKS)
        list(TRANSFORM env REPLACE "^ASAN_OPTIONS=" "ASAN_OPTIONS=fast_unwind_on_malloc=0:")
    endif()
    set(home ${CMAKE_BINARY_DIR}/test-home/${test})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
        "${env};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache")
endfunction()

# tc_add_qtest(<name> LABEL <subsystem> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>]
#              [FULL_LEAK_STACKS] [KEYRING])
# KEYRING runs the test on a session bus of its own with its own unlocked
# secret service (tests/security/with-keyring.sh).
# Tests whose program opens a simulator's pseudo terminal by its path (through
# the real scanner, or a transport that opens the port again after an unplug)
# run one at a time: a terminal number one test has let go of can be
# handed to the next test's simulator while the first program still holds
# the port's lock, and the second program then cannot open it.
function(tc_serial_scan_test name)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK serial_scan)
endfunction()

function(tc_add_qtest name)
    cmake_parse_arguments(T "FULL_LEAK_STACKS;SERIAL_SCAN;KEYRING" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${name} ${T_SOURCES})
    tc_set_warnings(${name})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    if(T_KEYRING)
        add_test(NAME ${name}
            COMMAND ${PROJECT_SOURCE_DIR}/tests/security/with-keyring.sh $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_LABEL}"
        TIMEOUT ${T_TIMEOUT})
    if(T_SERIAL_SCAN)
        tc_serial_scan_test(${name})
    endif()
    if(T_FULL_LEAK_STACKS)
        tc_set_test_env(${name} FULL_LEAK_STACKS)
    else()
        tc_set_test_env(${name})
    endif()
endfunction()
