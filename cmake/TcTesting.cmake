# Test helpers: one Qt Test executable per class or small group, linked to
# its subsystem's library, labelled by subsystem and run offscreen.

# Where the tests run: every test runs in the normal build (build/). The
# sanitizer build (TC_SANITIZE, build-asan/) builds and runs only the test
# folders below (relative to tests/, each with its subfolders), and so only
# the libraries that these link: the code that takes outside input (frames,
# CBOR, files, stores, links, downloads, peers' replies) or manages memory by
# hand (the item tree, the engine). The QML pages and scripts, the UI end-to-
# end tests, the program's shell and start-up, translations, the theme and the
# simulators' own tests run once, in the normal build: they drive the QML
# engine over these same libraries, which the folders below check. So do the
# runs of the real program (app/startup, app/trends, ...), the bus
# interface's service (devices/kxbus: it hands the port to the bus libraries,
# whose frames and machines kxbus checks) and the layout checks.
# A normal build that runs beside a sanitizer build of the same tree (the
# README's test command, scripts/test.sh) leaves the folders below to it
# (TC_TESTS_SANITIZED_ELSEWHERE): each of their tests then runs once, under
# the sanitizers, instead of a second time without them, and a small
# machine's two cores neither compile nor run it twice.
option(TC_TESTS_SANITIZED_ELSEWHERE
    "Leave the tests of the sanitized folders to a sanitizer build of the same tree" OFF)
set(TC_SANITIZED_TEST_DIRS
    app/labelscan     # product label codes read from camera frames
    app/link          # links handed in from outside: the parser and the listener
    app/log           # log files written and rotated by hand, the C entry point
    app/net           # the update feed, downloaded and parsed
    ble               # advertisements, GATT frames, encryption, updates over the air
    devices/models    # models over the hand-managed item tree
    devices/products  # product tables parsed from files
    devices/scanner   # the scanner over every transport
    devices/store     # the device store's database
    firmware          # firmware files, feeds, downloads and updaters
    gateway           # MQTT packets, gateway calls, portal replies
    kxbus             # bus frames, .vff files, the bus updater's machines
    network           # network codecs, discovery, devices on the network
    platform          # the item tree, the log core, network helpers
    registers         # CBOR, register translators, the item service
    security          # ciphers, keychain, key stores, session tokens
    settings          # settings files read and written
    transport         # frames, the engine, .dup files, serial updates
    trends            # trend replies, backups and settings files' trends
    tools             # gateway log databases turned into workbooks
)

# tc_tests_built_here(<dir> <out>): whether the tests of folder <dir> (under
# tests/) are built in this build, after the list above.
function(tc_tests_built_here dir out)
    set(sanitized OFF)
    foreach(d IN LISTS TC_SANITIZED_TEST_DIRS)
        if(dir STREQUAL d OR dir MATCHES "^${d}/")
            set(sanitized ON)
        endif()
    endforeach()
    if(TC_SANITIZE)
        set(${out} ${sanitized} PARENT_SCOPE)
    elseif(TC_TESTS_SANITIZED_ELSEWHERE AND sanitized)
        set(${out} OFF PARENT_SCOPE)
    else()
        set(${out} ON PARENT_SCOPE)
    endif()
endfunction()

# No test finds its data through QFINDTESTDATA: the folders that Qt Test
# compiles into every test for it would make each clone's test compiles miss
# the compiler cache, as they differ from folder to folder.
get_target_property(tc_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER tc_test_defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${tc_test_defs}")

# Debian's own Python, whose packages (python3-cbor2, python3-cryptography)
# give the tests their independently made vectors and payloads.
find_program(TC_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

set(TC_TEST_ENV
    QT_QPA_PLATFORM=offscreen
    QT_QUICK_CONTROLS_STYLE=Material
    # The root that tests/qml/SourceFile.h resolves the tests' data files
    # against: given at run time, so that no compile depends on the clone's
    # folder.
    TC_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    QT_LOGGING_RULES=qt.qml.typeregistration.warning=false
    # Where the program's own plugins lie (the label camera in labelscan/):
    # beside the program, which a test is not.
    QT_PLUGIN_PATH=${CMAKE_BINARY_DIR}/src/app
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/asan.supp
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/ubsan.supp)

# How many of ctest's slots a test takes. The tests of the labels below spend
# nearly all their time waiting on real clocks, ptys, sockets and brokers (a
# few per cent of a core each, measured), so they take one slot; every other
# test (the QML engine, the program, the benchmarks) takes two, a core's
# worth. scripts/test.sh runs ctest with two slots per core: the machine is
# never asked for more CPU than before, and the waiting tests fill what the
# busy ones leave, instead of a two-core run waiting out one sleep at a time.
set(TC_WAITING_TEST_LABELS
    ble devices firmware gateway kxbus network platform registers security settings
    sim tools transport trends)

# tc_test_runtime_folder(<out> <test>): the test's own runtime folder
# (XDG_RUNTIME_DIR), which holds the program's link listener: short wherever
# the build lies, so the socket's name fits in it, and closed to others, as
# a session's is.
function(tc_test_runtime_folder out test)
    string(MD5 build_hash "${CMAKE_BINARY_DIR}")
    string(SUBSTRING "${build_hash}" 0 12 build_hash)
    string(MD5 test_hash "${test}")
    string(SUBSTRING "${test_hash}" 0 10 test_hash)
    set(runtime /tmp/tc-run-${build_hash}/${test_hash})
    file(MAKE_DIRECTORY ${runtime})
    file(CHMOD /tmp/tc-run-${build_hash} ${runtime}
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(${out} ${runtime} PARENT_SCOPE)
endfunction()

# Sets a test's environment: the common variables, and settings, data,
# cache and runtime folders of its own, so tests never touch the user's files nor each
# other's when ctest runs them in parallel. Also gives the test its slots
# (after its LABELS, which are set first).
# FULL_LEAK_STACKS: the leak checker records whole allocation stacks (slower),
# for tests whose windows leave Qt's own image textures behind at exit: only
# a whole stack reaches the frames that lsan.supp names for them.
function(tc_set_test_env test)
    cmake_parse_arguments(E "FULL_LEAK_STACKS" "" "" ${ARGN})
    set(env "${TC_TEST_ENV}")
    if(E_FULL_LEAK_STACKS)
        list(TRANSFORM env REPLACE "^ASAN_OPTIONS=" "ASAN_OPTIONS=fast_unwind_on_malloc=0:")
    endif()
    # Qt Test's watchdog (QTEST_FUNCTION_TIMEOUT, five minutes by default) is
    # meant for one test function, but Qt 6.4's renews its deadline only when
    # its thread gets to look in the microseconds between one function's end
    # and the next one's start. Woken later, it goes on waiting for the
    # deadline it had, and the first function's deadline can so stand for the
    # whole run: a run of over five minutes (tst_serialhubupdate_e2e, paced
    # by its device) then ends in "Test function timed out" and SIGABRT
    # shortly before its end, with every function fast. The run's limit is
    # ctest's, the test's own; the watchdog never ends a run before it.
    # The benchmarks (label bench) are Google Benchmark programs and scripts:
    # no watchdog of theirs reads it. A test whose limit is set after this
    # call sets it again (tests/check-watchdog-env.py checks every entry).
    get_test_property(${test} TIMEOUT timeout)
    get_test_property(${test} LABELS labels)
    if(timeout AND NOT "bench" IN_LIST labels)
        list(APPEND env "QTEST_FUNCTION_TIMEOUT=${timeout}000")
    endif()
    set(home ${CMAKE_BINARY_DIR}/test-home/${test})
    tc_test_runtime_folder(runtime ${test})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
        "${env};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${runtime}")
    set(slots 2)
    foreach(label IN LISTS labels)
        if(label IN_LIST TC_WAITING_TEST_LABELS)
            set(slots 1)
        endif()
    endforeach()
    set_tests_properties(${test} PROPERTIES PROCESSORS ${slots})
endfunction()

# tc_add_qtest(<name> LABEL <subsystem> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>]
#              [FULL_LEAK_STACKS] [KEYRING])
# KEYRING runs the test on a session bus of its own with its own unlocked
# secret service (tests/security/with-keyring.sh).
# Tests whose program opens a simulator's pseudo terminal by its path (through
# the real scanner, or a transport that opens the port again after an unplug)
# hold one of two locks, so that at most two of them run at once. The
# simulators give the program a link in a folder of their process's own
# (tests/sim/PtyPair.h), never the kernel's /dev/pts name, whose number the
# next pty made anywhere is handed once a simulator lets go: so a program that
# opens its port again cannot reach another test's simulator, the serial
# port's lock file (named after the path) is its own, and its scanner's watch
# of the ports' folder does not see other tests' ptys come and go. They stay
# few at a time because each keeps the pace of a device's replies, which two
# busy cores stretch. Together they are one long chain, so they come first
# whenever a lock is free: started late, the chain would run on alone after
# every other test has ended. ctest starts tests by descending cost.
# scripts/test.sh runs the chain (label serial_scan) in a ctest of its own
# beside the other tests, which it runs at a lower priority: on a small
# machine the chain then keeps the pace it has alone, and the rest fill the
# cores around it.
# The tests of the second lock, chosen so that the two locks' tests take
# about the same time (their times in serial-chain.log); a new chain test goes
# to the lock whose tests take less.
set(TC_SERIAL_SCAN_SECOND
    tst_batchfirmware_e2e tst_batterybank_e2e tst_blenetworking_e2e tst_branvolcharger_e2e
    tst_devicelist_e2e tst_devicepage_e2e tst_firmwareupdate_app_boot
    tst_firmwareupdate_app_recover tst_firmwareupdate_app_unplug tst_firmwareupdate_app_unplug-paced
    tst_firmwareupdate_app_writeback tst_itemset_e2e tst_kxbusframes tst_kxbusinterfaceservice
    tst_kxbuslist_e2e tst_kxbusunits tst_kxbusupdater tst_lestrane_ui_e2e tst_morrincharger_e2e
    tst_morrinip44_e2e tst_pimbrel_kxcan_e2e tst_ravindel_e2e tst_settingrows_e2e
    tst_settingslock_app tst_shuntcalibration_e2e tst_smartcharger_e2e tst_solarcharger_e2e
    tst_startup_inverter_hs_path tst_startup_inverter_path tst_startup_kxbus_path
    tst_startup_kxbus_wizard_parallel_3 tst_startup_kxbus_wizard_splitPhase120_2
    tst_startup_kxbus_wizard_splitPhase180Auto_2 tst_startup_kxbus_wizard_splitPhase240_2
    tst_startup_kxbus_wizard_standalone_1 tst_startup_tavok_ng tst_tavokionbms_e2e
    tst_tavokrezurova_e2e tst_tavokrezurovang_e2e tst_trends_app_solar tst_trends_app_source
    tst_trends_e2e)
function(tc_serial_scan_test name)
    if(name IN_LIST TC_SERIAL_SCAN_SECOND)
        set(lock serial_scan_b)
    else()
        set(lock serial_scan_a)
    endif()
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${lock} COST 1000)
    set_property(TEST ${name} APPEND PROPERTY LABELS serial_scan)
endfunction()

# tc_add_qtest_executable(<name> SOURCES <files...> LIBS <targets...>): the
# test program alone, without its ctest entry.
function(tc_add_qtest_executable name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    tc_set_warnings(${name})
    tc_without_fuzzer_coverage(${name})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
endfunction()

function(tc_add_qtest name)
    cmake_parse_arguments(T "FULL_LEAK_STACKS;SERIAL_SCAN;KEYRING" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    tc_add_qtest_executable(${name} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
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

# tc_add_ui_e2e(<name> [TIMEOUT <s>] [SERIAL_SCAN] [KEYRING] SOURCES <files...>
#               [LIBS <targets...>] [DEFINES <NAME="value">...])
# A UI end-to-end test under tests/ui: the program's QML module and the
# back end it stands on, in a window over the real scanner, hub and item
# service with the device simulators; it finds the test window's harness
# (TC_HARNESS_QML) and the shared helpers of tests/qml and tests/ui. LIBS adds
# a test's own transports. The harness and the data files that DEFINES name
# are paths from the source root, which tests/qml/SourceFile.h resolves.
function(tc_add_ui_e2e name)
    cmake_parse_arguments(T "SERIAL_SCAN;KEYRING" "TIMEOUT" "SOURCES;LIBS;DEFINES" ${ARGN})
    find_package(Qt6 REQUIRED COMPONENTS SerialPort Quick QuickControls2 Widgets)
    set(serial)
    if(T_SERIAL_SCAN)
        set(serial SERIAL_SCAN)
    endif()
    set(keyring)
    if(T_KEYRING)
        set(keyring KEYRING)
    endif()
    tc_add_qtest(${name} LABEL qml TIMEOUT ${T_TIMEOUT} ${serial} ${keyring} FULL_LEAK_STACKS
        SOURCES ${T_SOURCES}
        LIBS kx_scanneddevice kx_registers ${T_LIBS} kx_vuravisim kx_log kx_qmlplugin kx_devicemodels kx_scanner
             kx_products kx_i18n kx_portal kx_quickconnect kx_websession kx_quick kx_shell kx_settings kx_theme Qt6::SerialPort
             Qt6::Quick Qt6::QuickControls2
             # The Trends tab's chart needs a QApplication, which QTEST_MAIN
             # makes when the widgets are linked.
             kx_graphs Qt6::Widgets)
    target_compile_definitions(${name} PRIVATE
        TC_HARNESS_QML="tests/qml/DeviceListHarness.qml" ${T_DEFINES})
endfunction()

# tc_add_qtest_functions(<entry> <program> LABEL <subsystem> FUNCTIONS <functions...>
#                        [ENVIRONMENT <NAME=value>...]): a ctest entry that runs only
# the named test functions of a Qt Test program.
function(tc_add_qtest_functions entry program)
    cmake_parse_arguments(T "" "LABEL" "FUNCTIONS;ENVIRONMENT" ${ARGN})
    add_test(NAME ${entry} COMMAND ${program} ${T_FUNCTIONS})
    set_tests_properties(${entry} PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120)
    tc_set_test_env(${entry})
    if(T_ENVIRONMENT)
        set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT ${T_ENVIRONMENT})
    endif()
endfunction()

# tc_deep_folder(<variable> <folder> <length>): <folder> with a leaf of its
# own below it that makes its path <length> characters long; <folder> itself
# when it is that long already.
function(tc_deep_folder out folder length)
    string(LENGTH "${folder}" have)
    math(EXPR pad "${length} - ${have} - 1")
    if(pad GREATER 0)
        string(REPEAT "d" ${pad} leaf)
        string(APPEND folder "/${leaf}")
    endif()
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

# CI jobs and package builds often have a deep TMPDIR. The tests whose names
# are built from it (ports on ptys, the link listener's folders) run once more
# under one of 120 characters, wherever the build folder is: there a port's
# path passes what the item service keeps of an interface's name, and a
# socket beside it what a socket address holds.
# tc_add_deep_tmp_run(<entry> <source entry> COMMAND <command...>): <entry>
# runs <command> (the source's own) as <source entry> does, with its labels,
# limit, cost, lock and environment, but folders of its own and such a TMPDIR.
# Called after the source entry is complete.
function(tc_add_deep_tmp_run entry source)
    cmake_parse_arguments(D "" "" "COMMAND" ${ARGN})
    add_test(NAME ${entry} COMMAND ${D_COMMAND})
    foreach(property LABELS TIMEOUT COST RESOURCE_LOCK PROCESSORS)
        get_test_property(${source} ${property} value)
        if(value)
            set_tests_properties(${entry} PROPERTIES ${property} "${value}")
        endif()
    endforeach()
    get_test_property(${source} ENVIRONMENT env)
    list(TRANSFORM env REPLACE "/test-home/${source}/" "/test-home/${entry}/")
    tc_test_runtime_folder(runtime ${entry})
    list(TRANSFORM env REPLACE "^XDG_RUNTIME_DIR=.*" "XDG_RUNTIME_DIR=${runtime}")
    tc_deep_folder(tmp ${CMAKE_BINARY_DIR}/test-home/${entry}/tmp 120)
    file(MAKE_DIRECTORY ${tmp})
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${env};TMPDIR=${tmp}")
endfunction()

# Files and protocols write numbers with a point whatever the locale, yet the
# program takes its C locale from the environment (QCoreApplication does), and
# the C library's number texts follow it. The tests of what writes files (the
# converter's workbooks, the CSV exports, settings files) run once more under a
# locale with a decimal comma, which scripts/install-deps.sh generates.
set(TC_DECIMAL_COMMA_ENV LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)

# tc_add_decimal_comma_run(<entry> LABEL <subsystem> COMMAND <command...>
#                          [TIMEOUT <s>] [FULL_LEAK_STACKS] [ENVIRONMENT <NAME=value>...]):
# a ctest entry that runs <command> under TC_DECIMAL_COMMA_ENV, labelled
# decimal_comma too (ctest -L decimal_comma runs them all).
function(tc_add_decimal_comma_run entry)
    cmake_parse_arguments(T "FULL_LEAK_STACKS" "LABEL;TIMEOUT" "COMMAND;ENVIRONMENT" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_test(NAME ${entry} COMMAND ${T_COMMAND})
    set_tests_properties(${entry} PROPERTIES LABELS "${T_LABEL};decimal_comma" TIMEOUT ${T_TIMEOUT})
    if(T_FULL_LEAK_STACKS)
        tc_set_test_env(${entry} FULL_LEAK_STACKS)
    else()
        tc_set_test_env(${entry})
    endif()
    set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT ${TC_DECIMAL_COMMA_ENV} ${T_ENVIRONMENT})
endfunction()
