# What makes a Linux program of the project one that a user installs: its
# place under the install prefix (GNUInstallDirs), its manual page, section 1,
# configured from PROGRAM.1.in with the project's version, compressed as
# Debian keeps manual pages, installed beside it and checked by a test.
#   linux_program(TARGET)
# The package of the three programs is made by CPack (see the top-level
# CMakeLists.txt).
include(GNUInstallDirs)

function(linux_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${target}.1.in ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9 -n -k -f ${page}
    DEPENDS ${page}
    VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  add_test(NAME ${target}_manual_page
    COMMAND bash ${PROJECT_SOURCE_DIR}/testing/manual_page.sh ${page})
  set_tests_properties(${target}_manual_page PROPERTIES TIMEOUT 60)
endfunction()
