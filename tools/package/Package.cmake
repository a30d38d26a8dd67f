# The Debian package (`cpack -G DEB` in the build folder): one package, corvane, with both
# programs, their menu entries and icon, the installer's settings tool and the documentation.
# The two programs come from the same sources and share the tool, the icon and the
# installation's settings file, so a second package would only split what belongs together.

set(CORVANE_PACKAGE_MAINTAINER "Corvane maintainers <maintainers@corvane.invalid>" CACHE STRING
    "The Debian package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Corvane maintainers")
set(CPACK_PACKAGE_CONTACT "${CORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator's console for PoE stations on a TCP/IP network")
# Below the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Corvane supervises and configures up to eight PoE (Power over Ethernet)
stations over TCP: every port's LED, PoE class and detection status, the power
modules, the ports' modes and disconnect options, factory settings and board
data files.
This package holds the release build Corvane, the sample build CorvaneSample,
their desktop menu entries, and corvane-settings, with which the administrator
writes the installation's settings file.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' font is drawn in FreeSans and their Chinese labels in AR PL UMing when the
# machine has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-freefont-ttf, fonts-arphic-uming")

# The settings file is the administrator's (README, "Installation settings"): the package ships
# none, so no built-in password. postinst makes only its folder, which corvane-settings needs;
# a purge removes the file, corvane-settings' lock file beside it, the temporary files that
# killed saves of it left (their name holds the saves' mark, CORVANE_SAVE_TEMP_MARK), and the
# folder once it is empty.
get_filename_component(settings_folder "${CORVANE_SETTINGS_FILE}" DIRECTORY)
# Escaped for the single quotes around them in the maintainer scripts, whatever the path holds.
string(REPLACE "'" "'\\''" SETTINGS_FILE_QUOTED "${CORVANE_SETTINGS_FILE}")
string(REPLACE "'" "'\\''" SETTINGS_FOLDER_QUOTED "${settings_folder}")
get_filename_component(settings_name "${CORVANE_SETTINGS_FILE}" NAME)
string(REPLACE "'" "'\\''" SETTINGS_NAME_QUOTED "${settings_name}")
string(REPLACE "'" "'\\''" SAVE_TEMP_MARK_QUOTED "${CORVANE_SAVE_TEMP_MARK}")
foreach(script IN ITEMS postinst postrm)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${script}.in ${CMAKE_BINARY_DIR}/debian/${script}
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/${script})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# In the package's own documentation folder, as Debian has it (share/doc/corvane), with the
# changelog compressed as Debian's tools expect it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
                   COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/debian/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(corvane_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright
              ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})

include(CPack)
