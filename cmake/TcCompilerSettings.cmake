# Compiler settings shared by every target of the project.

add_compile_definitions(QT_NO_FOREACH QT_NO_CAST_FROM_BYTEARRAY)

if(TC_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TC_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TC_FUZZ needs clang: configure with CC=clang CXX=clang++")
    endif()
    # Libraries get coverage instrumentation; each fuzz target links the fuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Warnings as errors for the project's own targets; generated Qt sources
# (moc, rcc, qmlcachegen) are compiled with the same flags and are clean.
function(tc_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror)
endfunction()

# A static library for one subsystem folder.
function(tc_add_library target)
    add_library(${target} STATIC ${ARGN})
    tc_set_warnings(${target})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
