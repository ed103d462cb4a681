# `cpack -G DEB` in a build folder packs what `cmake --install` installs, for
# /usr. The libraries the program links are found by dpkg-shlibdeps; what it
# only loads at run time is named in scripts/run-time-packages.txt, which
# install-deps.sh installs for the build too.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamseloconnect)
set(CPACK_PACKAGE_VENDOR "Tamselo Energy")
set(CPACK_PACKAGE_CONTACT "Tamselo Energy <support@tamselo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Configure and monitor Tamselo power-conversion devices")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The item tree and the two bus libraries are the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src/platform/kxqitems
    ${CMAKE_BINARY_DIR}/src/kxbusupdater ${CMAKE_BINARY_DIR}/src/kxbus_system)
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/run-time-packages.txt tc_run_time_packages
    REGEX "^[^#]")
list(JOIN tc_run_time_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, bluez")
include(CPack)
