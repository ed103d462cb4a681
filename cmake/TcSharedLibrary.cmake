# The project's shared libraries for outside hosts: the item tree and the two
# bus libraries. Each is built with hidden visibility (only what its export
# macro marks leaves it), carries a version and a soname, and installs its
# public headers, a CMake package and a pkg-config file, so that a host
# outside this tree builds against an installed prefix with find_package()
# or pkg-config alone.
#
# The headers install below include/tamseloconnect with their paths from
# src/ ("kxbus_system/KxbusSystemConfig.h"): the includes the libraries'
# own headers make then resolve unchanged in the prefix.

include(CMakePackageConfigHelpers)

set(TC_INSTALL_INCLUDEDIR include/tamseloconnect)

# tc_shared_library(<target> PACKAGE <Name> VERSION <x.y> DESCRIPTION <text>
#                   HEADERS <files...> API <names...> [FUNCTIONS <names...>]
#                   [QT <components...>] [PACKAGES <Name...>]
#                   [PKGCONFIG_REQUIRES <modules...>])
# API: the classes and namespaces the library exports, FUNCTIONS its free
# functions; QT: the Qt components the public interface links; PACKAGES:
# this project's packages it links (found by the installed config file);
# PKGCONFIG_REQUIRES: the same for pkg-config.
function(tc_shared_library target)
    cmake_parse_arguments(L "" "PACKAGE;VERSION;DESCRIPTION"
        "HEADERS;API;FUNCTIONS;QT;PACKAGES;PKGCONFIG_REQUIRES" ${ARGN})
    string(REGEX MATCH "^[0-9]+" soversion "${L_VERSION}")
    set_target_properties(${target} PROPERTIES
        VERSION ${L_VERSION}
        SOVERSION ${soversion}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        EXPORT_NAME ${L_PACKAGE}
        # Installed, a library finds the project's libraries it links beside it.
        INSTALL_RPATH "$ORIGIN")
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
        $<INSTALL_INTERFACE:${TC_INSTALL_INCLUDEDIR}>)
    add_library(${L_PACKAGE}::${L_PACKAGE} ALIAS ${target})

    # Hidden visibility leaves out the library's own internals, but not the
    # instances of the standard and Qt templates that its code makes (these
    # have default visibility by their headers' word): the version script
    # keeps the dynamic symbols to the API's names alone, by their mangled
    # forms (members, vtables, type information, thunks; free functions).
    set(patterns)
    foreach(name IN LISTS L_API)
        string(LENGTH ${name} length)
        list(APPEND patterns "_ZN${length}${name}*" "_ZNK${length}${name}*"
            "_ZT[IVS]${length}${name}" "_ZThn*_N${length}${name}*" "_ZThn*_NK${length}${name}*")
    endforeach()
    foreach(name IN LISTS L_FUNCTIONS)
        string(LENGTH ${name} length)
        list(APPEND patterns "_Z${length}${name}*")
    endforeach()
    list(JOIN patterns ";\n        " patterns)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    file(WRITE ${script} "{\n    global:\n        ${patterns};\n    local:\n        *;\n};\n")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})

    # Installed with the program only: the sanitizer and fuzz builds install
    # nothing.
    if(NOT TC_BUILD_APP)
        return()
    endif()
    # Debian's names: the run-time package after the soname (libkxbus_system.so.1
    # in libkxbus-system1), what a host builds with in its -dev package.
    string(REPLACE "_" "-" deb_name "lib${target}")
    set(runtime ${deb_name}${soversion})
    set(dev ${deb_name}-dev)
    set_property(GLOBAL APPEND PROPERTY TC_LIBRARY_PACKAGES "${runtime}|${dev}|${L_DESCRIPTION}")
    foreach(dependency IN LISTS L_PACKAGES)
        set_property(GLOBAL APPEND PROPERTY TC_LIBRARY_DEV_DEPENDS_${dev} ${dependency})
    endforeach()
    set_property(GLOBAL PROPERTY TC_LIBRARY_DEV_OF_${L_PACKAGE} ${dev})
    # What the installed CMake package and pkg-config file look for outside
    # this project, from which cmake/TcPackage.cmake finds the -dev package's
    # Debian dependencies.
    set_property(GLOBAL PROPERTY TC_LIBRARY_DEV_QT_${dev} ${L_QT})
    set_property(GLOBAL PROPERTY TC_LIBRARY_DEV_PKGCONFIG_${dev} ${L_PKGCONFIG_REQUIRES})

    file(RELATIVE_PATH header_dir ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    install(TARGETS ${target} EXPORT ${L_PACKAGE}Targets
        LIBRARY DESTINATION ${TC_INSTALL_LIBDIR} COMPONENT ${runtime} NAMELINK_COMPONENT ${dev}
        INCLUDES DESTINATION ${TC_INSTALL_INCLUDEDIR})
    install(FILES ${L_HEADERS} DESTINATION ${TC_INSTALL_INCLUDEDIR}/${header_dir} COMPONENT ${dev})

    set(config_dir ${TC_INSTALL_LIBDIR}/cmake/${L_PACKAGE})
    install(EXPORT ${L_PACKAGE}Targets NAMESPACE ${L_PACKAGE}:: DESTINATION ${config_dir}
        COMPONENT ${dev})
    set(TC_PACKAGE_NAME ${L_PACKAGE})
    set(TC_PACKAGE_QT "${L_QT}")
    set(TC_PACKAGE_PACKAGES "${L_PACKAGES}")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/package)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package/Config.cmake.in
        ${out}/${L_PACKAGE}Config.cmake INSTALL_DESTINATION ${config_dir})
    write_basic_package_version_file(${out}/${L_PACKAGE}ConfigVersion.cmake
        VERSION ${L_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${out}/${L_PACKAGE}Config.cmake ${out}/${L_PACKAGE}ConfigVersion.cmake
        DESTINATION ${config_dir} COMPONENT ${dev})

    set(TC_PC_NAME ${target})
    set(TC_PC_DESCRIPTION "${L_DESCRIPTION}")
    set(TC_PC_VERSION ${L_VERSION})
    set(TC_PC_INCLUDEDIR ${TC_INSTALL_INCLUDEDIR})
    set(TC_PC_LIBDIR ${TC_INSTALL_LIBDIR})
    # The prefix from the file's own folder, so that the installed tree can move.
    file(RELATIVE_PATH TC_PC_PREFIX /${TC_INSTALL_LIBDIR}/pkgconfig /)
    list(JOIN L_PKGCONFIG_REQUIRES " " TC_PC_REQUIRES)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/package/library.pc.in ${out}/${target}.pc @ONLY)
    install(FILES ${out}/${target}.pc DESTINATION ${TC_INSTALL_LIBDIR}/pkgconfig COMPONENT ${dev})
endfunction()
