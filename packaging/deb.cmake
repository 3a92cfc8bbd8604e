# The Debian package: `cmake --build build --target package` makes
# quadrel-configurator_VERSION_ARCH.deb from what the install rules place, with its
# dependencies read from the libraries the programs link (dpkg-shlibdeps).
set(QUADREL_MAINTAINER "Quadrel Configurator developers <developers@quadrel-configurator.example.org>"
    CACHE STRING "the package's maintainer, as Debian writes it")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quadrel-configurator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUADREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(DEFINED QUADREL_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUADREL_HOMEPAGE})
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for Quadrel four-channel LED drivers")
# the extended description; CPack puts the summary before it and indents its lines
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Finds the Quadrel constant-current LED drivers on the I2C bus of a
Viaport USB interface module, reads and changes their channels, currents,
mode, DMX and DALI settings, dims them live, uploads light sequences,
stores settings in the driver and keeps configurations on disk. The
window also saves, compares and restores a whole installation and shows
the traffic on the bus; quadrelctl does the same from scripts, and runs
a production line.

The package grants no access to the modules by itself: their USB vendor
id is not known to it. quadrelctl doctor --setup VENDOR_ID writes the
settings file and the udev rule that do.")
include(CPack)
