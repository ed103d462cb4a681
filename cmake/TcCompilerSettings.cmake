# Compiler settings shared by every target of the project.

add_compile_definitions(QT_NO_FOREACH QT_NO_CAST_FROM_BYTEARRAY)

if(TC_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # A report needs file and line, not variables: line tables suffice. No
    # optimisation: gcc 12 then warns falsely about std::function inside
    # std::regex (maybe-uninitialized), and -O0 compiles quickest.
    set(TC_SANITIZE_FLAGS "-g1" CACHE STRING "Optimisation and debug information of the sanitizer build")
    separate_arguments(tc_flags UNIX_COMMAND "${TC_SANITIZE_FLAGS}")
    add_compile_options(${tc_flags})
    # Built with clang, the sanitizer build also builds the fuzz targets: its
    # code then carries libFuzzer's coverage counters (which cost the tests
    # next to nothing without libFuzzer), and the CI run needs
    # no second build of the same libraries for the fuzzers alone.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(tc_fuzzers_default ON)
    else()
        set(tc_fuzzers_default OFF)
    endif()
    option(TC_SANITIZE_FUZZERS "Build the fuzz targets in the sanitizer build (needs clang)" ${tc_fuzzers_default})
    if(TC_SANITIZE_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TC_SANITIZE_FUZZERS needs clang: configure with CC=clang CXX=clang++")
    endif()
    if(TC_SANITIZE_FUZZERS)
        set(TC_FUZZER_COVERAGE_FLAG -fsanitize=fuzzer-no-link)
        add_compile_options(${TC_FUZZER_COVERAGE_FLAG})
    endif()
endif()

# A test program's own code needs none of the fuzzers' coverage counters (the
# libraries it links keep theirs, for the fuzz targets): without them, above
# all without the comparison hooks at every branch, a test's compile in the
# sanitizer build takes some 10-25 % less. Its precompiled header is then the
# one made without them too (clang refuses a header made with other
# sanitizer flags).
function(tc_without_fuzzer_coverage target)
    if(NOT TC_SANITIZE_FUZZERS)
        return()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    list(REMOVE_ITEM options ${TC_FUZZER_COVERAGE_FLAG})
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(reused STREQUAL "tc_pch")
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tc_pch_plain)
    endif()
endfunction()

if(TC_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TC_FUZZ needs clang: configure with CC=clang CXX=clang++")
    endif()
    # Libraries get coverage instrumentation; each fuzz target links the fuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # What libFuzzer's authors advise: line tables for the crash's stack, and
    # an optimisation level that keeps the instrumentation's coverage exact.
    set(TC_FUZZ_FLAGS "-O1 -gline-tables-only" CACHE STRING "Optimisation and debug information of the fuzz build")
    separate_arguments(tc_flags UNIX_COMMAND "${TC_FUZZ_FLAGS}")
    add_compile_options(${tc_flags})
endif()

# gcc collects its own garbage each time its heap has doubled past 128 MB:
# in a large test's compile that is a sixth of the time, for a heap of under
# 500 MB that it keeps anyway. Collecting only past 1 GB cuts about 8 % off
# the tests' compiles (a fifth off a large one's), costs a unity batch some
# memory (0.86 GB to 1.0 GB at the largest) and changes nothing in the output.
# The shared header is made with the same flags, as it must be.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(--param=ggc-min-expand=400 --param=ggc-min-heapsize=1048576)
endif()

# lld links the project's executables several times faster than the default
# linker, and a build has hundreds of them (every test is one).
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TC_HAVE_LLD)
option(TC_LLD "Link with lld when the compiler can" ${TC_HAVE_LLD})
if(TC_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Each library's sources are compiled in unity batches: the Qt headers that
# nearly every file includes are then parsed once per batch, not per file. A
# file that cannot share a batch is marked SKIP_UNITY_BUILD_INCLUSION by name
# in its folder, with the reason.
# A batch's time goes mostly to what every file of it includes, so batches of
# 16 take hardly longer than batches of 8 (2.5 s against 2.2 s in the test
# build): most libraries are one batch.
option(TC_UNITY "Compile the sources of each library in unity batches" ON)
set(TC_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")

# One precompiled header of the Qt headers that nearly every file includes,
# made once per build and reused by every library, test and tool of the
# project. Its flags must match theirs exactly, so it is made with the same
# settings; gcc refuses a header made otherwise (-Winvalid-pch, an error
# here). The fuzz build is left out: clang is stricter about the macros of a
# reused header, and the fuzz build compiles few files.
if(TC_FUZZ)
    set(tc_pch_default OFF)
else()
    set(tc_pch_default ON)
endif()
option(TC_PCH "Precompile the common Qt headers once for all of the project's targets" ${tc_pch_default})

# Called once Qt is found.
function(tc_add_precompiled_header)
    if(NOT TC_PCH)
        return()
    endif()
    # The same header once more for the targets without coverage counters.
    set(headers tc_pch)
    if(TC_SANITIZE_FUZZERS)
        list(APPEND headers tc_pch_plain)
    endif()
    foreach(pch IN LISTS headers)
        add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/tc_pch.cpp)
        # Qt Core alone: the headers of the other modules test their module's
        # QT_*_LIB macro, which only the targets that link the module define.
        target_link_libraries(${pch} PRIVATE Qt6::Core)
        target_precompile_headers(${pch} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<QtCore/QtCore$<ANGLE-R>>")
    endforeach()
    if(TARGET tc_pch_plain)
        tc_without_fuzzer_coverage(tc_pch_plain)
    endif()
endfunction()

# Warnings as errors for the project's own targets; generated Qt sources
# (moc, rcc, qmlcachegen) are compiled with the same flags and are clean.
# Every such target also reuses the shared precompiled header.
function(tc_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror)
    if(TARGET tc_pch)
        target_precompile_headers(${target} REUSE_FROM tc_pch)
        # The header is C++; C files of the target go without it.
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.c$")
        if(sources)
            set_source_files_properties(${sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
        # An executable's moc output is nearly always included by its own
        # source file, which leaves the generated collection file empty; read
        # with the header it would cost a second of CPU for nothing, in each
        # of the some two hundred test programs.
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            set_source_files_properties(
                ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endif()
endfunction()

# A static library for one subsystem folder. Without the program (the
# sanitizer and fuzz builds) a library is built only when a test or fuzz
# target that is built links it. Its headers, and every other project header,
# are included by module path from the one include root src/
# ("transport/KxIf.h"); no library adds its own folder, so a bare name never
# reaches into another folder (scripts/check-includes.py checks the lines).
function(tc_add_library target)
    add_library(${target} STATIC ${ARGN})
    tc_set_warnings(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ${TC_UNITY}
        UNITY_BUILD_BATCH_SIZE ${TC_UNITY_BATCH})
    if(NOT TC_BUILD_APP)
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
endfunction()

# One of the program's own plugins, a part whose libraries load with its first
# use rather than at every start: built into DIRECTORY beside the program
# (src/app/DIRECTORY, where the program and, through QT_PLUGIN_PATH, the tests
# find it) and installed into DIRECTORY of the program's private folder. Without the program it is built only when something built
# depends on it.
function(tc_add_plugin target)
    cmake_parse_arguments(P "" "CLASS_NAME;DIRECTORY;LAYER" "SOURCES;LIBS" ${ARGN})
    qt_add_plugin(${target} SHARED CLASS_NAME ${P_CLASS_NAME})
    target_sources(${target} PRIVATE ${P_SOURCES})
    tc_set_warnings(${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE ${P_LIBS})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/app/${P_DIRECTORY})
    tc_layer(${target} ${P_LAYER})
    if(NOT TC_BUILD_APP)
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    install(TARGETS ${target} LIBRARY DESTINATION ${TC_INSTALL_PRIVATEDIR}/${P_DIRECTORY})
endfunction()
