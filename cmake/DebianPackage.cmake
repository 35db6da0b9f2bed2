# The Debian package of the three Linux programs and their manual pages:
#   cpack -G DEB --config build/plain/CPackConfig.cmake -B OUTPUT-FOLDER
# builds OUTPUT-FOLDER/kestrel-tanager-driveprobe_VERSION_ARCH.deb, the
# programs in /usr/bin, stripped. Its Depends line is computed by
# dpkg-shlibdeps from the libraries the programs load, never written by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel-tanager-driveprobe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "validator test dialog, printer orientation resetter and drive checker")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Three small classic PC utilities for the terminal:
kestrel tries out input validators in one dialog (a filter, a range, a list
of names, a time-of-day picture, a required field and case conversion);
tanager resets the default printer's paper orientation to portrait in the
WIN.INI of a Wine prefix; driveprobe tests whether drives A: to E: of a
Wine prefix are ready.")
set(CPACK_PACKAGE_CONTACT "kestrel, tanager and driveprobe developers <kestrel-tanager-driveprobe@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only the programs and their pages: nothing of the tests, the tools or the
# libraries they are built from has an install rule.
include(CPack)

# cmake --install into a staging folder and the package, checked without
# installing anything on the machine.
add_test(NAME InstalledPrograms
  COMMAND bash ${PROJECT_SOURCE_DIR}/testing/installed_programs.sh
    ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} kestrel tanager driveprobe)
set_tests_properties(InstalledPrograms PROPERTIES TIMEOUT 240)
