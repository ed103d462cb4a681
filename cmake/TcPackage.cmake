# `cpack -G DEB` in a build folder packs what `cmake --install` installs, for
# /usr, into Debian packages laid out as Debian lays out its own: the program
# (tamseloconnect), and for each of the project's shared libraries a run-time
# package named after its soname and a -dev package with its headers, CMake
# package and pkg-config file (tc_shared_library). Binaries are stripped and
# no debug symbols are shipped. Every package carries its copyright file and
# changelog under /usr/share/doc/<package>/. The libraries the packages link
# are found by dpkg-shlibdeps; what the program only loads at run time is
# named in scripts/run-time-packages.txt, which install-deps.sh installs for
# the build too. scripts/build-deb.sh builds and checks them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamseloconnect)
set(CPACK_PACKAGE_VENDOR "Tamselo Energy")
set(CPACK_PACKAGE_CONTACT "Tamselo Energy <support@tamselo.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision of this upstream version: the packages' version is
# <version>-<revision>, as the changelog's entry names it.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(TC_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each library package tells dpkg-shlibdeps of later packages which package
# and version a soname needs (only packages with a versioned library get one).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The project's own libraries are found in the build for dpkg-shlibdeps; the
# packages that hold them are named as component dependencies below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src/platform/kxqitems
    ${CMAKE_BINARY_DIR}/src/kxbusupdater ${CMAKE_BINARY_DIR}/src/kxbus_system)

# The changelog's one entry: this release, dated by the release's day so that
# the same tree packs the same file.
set(TC_DEB_DATE "Mon, 28 Dec 2026 12:00:00 +0000")
set(doc ${CMAKE_BINARY_DIR}/package-doc)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/changelog.in ${doc}/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9 -n -f -k ${doc}/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)

# tc_deb_package(<component> [NAME <package>] SECTION <section> SUMMARY <line>
#                DESCRIPTION <text> [DEPENDS <components...>]
#                [EXTRA_DEPENDS <packages>] [SHLIBS])
# The package of one install component, named after it unless NAME says.
function(tc_deb_package component)
    cmake_parse_arguments(D "SHLIBS" "NAME;SECTION;SUMMARY;DESCRIPTION;EXTRA_DEPENDS" "DEPENDS"
        ${ARGN})
    if(NOT D_NAME)
        set(D_NAME ${component})
    endif()
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${D_NAME} PARENT_SCOPE)
    set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${D_SECTION} PARENT_SCOPE)
    set(CPACK_COMPONENT_${upper}_DESCRIPTION "${D_SUMMARY}\n${D_DESCRIPTION}" PARENT_SCOPE)
    set(CPACK_COMPONENT_${upper}_DEPENDS ${D_DEPENDS} PARENT_SCOPE)
    if(D_EXTRA_DEPENDS)
        set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${D_EXTRA_DEPENDS}" PARENT_SCOPE)
    endif()
    if(D_SHLIBS)
        # dpkg's trigger runs ldconfig once after all packages are unpacked;
        # the maintainer scripts, which CPack would otherwise write to call it
        # themselves, do nothing.
        set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA
            ${PROJECT_SOURCE_DIR}/cmake/package/triggers ${PROJECT_SOURCE_DIR}/cmake/package/postinst
            ${PROJECT_SOURCE_DIR}/cmake/package/postrm PARENT_SCOPE)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/package/copyright ${doc}/changelog.Debian.gz
        DESTINATION share/doc/${D_NAME} COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# tc_deb_owner(<file> <variable>): the Debian package that holds a file of
# this system, as a host's fresh system gets it from Debian's archive.
function(tc_deb_owner file variable)
    execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
        ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    # "qt6-base-dev:amd64: /usr/lib/...": the first package, without its architecture.
    string(REGEX MATCH "^[^:, ]+" owner "${owner}")
    if(failed OR NOT owner)
        message(FATAL_ERROR "No Debian package holds ${file}: the -dev packages need the "
            "development files from Debian's own packages")
    endif()
    set(${variable} ${owner} PARENT_SCOPE)
endfunction()

# tc_deb_dev_depends(<dev package> <variable>): the Debian packages whose files
# the -dev package's CMake package (its find_dependency(Qt6 ...)) and
# pkg-config file (its Requires: outside this project) look for.
find_package(PkgConfig REQUIRED)
function(tc_deb_dev_depends dev variable)
    get_property(components GLOBAL PROPERTY TC_LIBRARY_DEV_QT_${dev})
    get_property(modules GLOBAL PROPERTY TC_LIBRARY_DEV_PKGCONFIG_${dev})
    set(files)
    if(components)
        list(APPEND files ${Qt6_DIR}/Qt6Config.cmake)
    endif()
    foreach(component IN LISTS components)
        list(APPEND files ${Qt6${component}_DIR}/Qt6${component}Config.cmake)
    endforeach()
    foreach(module IN LISTS modules)
        if(TARGET ${module})
            continue()
        endif()
        execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --variable=pcfiledir ${module}
            OUTPUT_VARIABLE dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        list(APPEND files ${dir}/${module}.pc)
    endforeach()
    set(packages)
    foreach(file IN LISTS files)
        tc_deb_owner(${file} owner)
        list(APPEND packages ${owner})
    endforeach()
    list(REMOVE_DUPLICATES packages)
    list(JOIN packages ", " packages)
    set(${variable} "${packages}" PARENT_SCOPE)
endfunction()

set(tc_program_depends)
get_property(libraries GLOBAL PROPERTY TC_LIBRARY_PACKAGES)
foreach(entry IN LISTS libraries)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 runtime)
    list(GET entry 1 dev)
    list(GET entry 2 what)
    list(APPEND tc_program_depends ${runtime})
    tc_deb_package(${runtime} SECTION libs SHLIBS
        SUMMARY "${what}"
        DESCRIPTION "A shared library of TamseloConnect, the program for Tamselo\npower-conversion equipment. Other programs can link it too.")
    # A host needs the -dev packages of the project's libraries this one's
    # interface names, and the development files of what it links outside.
    set(dev_depends ${runtime})
    get_property(packages GLOBAL PROPERTY TC_LIBRARY_DEV_DEPENDS_${dev})
    foreach(package IN LISTS packages)
        get_property(other GLOBAL PROPERTY TC_LIBRARY_DEV_OF_${package})
        list(APPEND dev_depends ${other})
    endforeach()
    tc_deb_dev_depends(${dev} outside)
    tc_deb_package(${dev} SECTION libdevel DEPENDS ${dev_depends} EXTRA_DEPENDS "${outside}"
        SUMMARY "${what} - development files"
        DESCRIPTION "Headers, CMake package and pkg-config file for building programs\nagainst ${runtime}.")
endforeach()

file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/run-time-packages.txt tc_run_time_packages
    REGEX "^[^#]")
list(JOIN tc_run_time_packages ", " tc_run_time_packages)
tc_deb_package(program NAME tamseloconnect SECTION electronics DEPENDS ${tc_program_depends}
    EXTRA_DEPENDS "${tc_run_time_packages}"
    SUMMARY "Configure and monitor Tamselo power-conversion devices"
    DESCRIPTION "With TamseloConnect owners and installers of Tamselo power-conversion\nequipment (solar chargers, battery monitors, BMSes, inverter/chargers, EV\ncharging stations and gateways) find their devices over USB serial,\nBluetooth LE, the local network and gateways, watch live values and\nhistory, change settings, keep settings files and update firmware.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "gnome-keyring, bluez")
include(CPack)
