# Where `cmake --install` and the Debian packages put things, as Debian lays
# out its own packages: the shared libraries under lib/<multiarch>, and the
# program's private parts (its plugins and its QML module) in a folder of the
# program's own there, not directly under lib/.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(TC_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
    set(TC_INSTALL_LIBDIR lib)
endif()
set(TC_INSTALL_PRIVATEDIR ${TC_INSTALL_LIBDIR}/tamseloconnect)
# The program looks for its private parts by this path from its own folder.
file(RELATIVE_PATH TC_PRIVATEDIR_FROM_BIN /bin /${TC_INSTALL_PRIVATEDIR})
file(RELATIVE_PATH TC_LIBDIR_FROM_BIN /bin /${TC_INSTALL_LIBDIR})

# Every install rule that names no component belongs to the program's package.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
