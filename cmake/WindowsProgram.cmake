# What makes a Windows program of the project one that a user gets: its
# version resource and application manifest (windows/program.rc.in and
# windows/program.manifest.in), its icon where windows/icons/NAME.txt draws
# one (made into NAME.ico by windows/make_icon.sh), the run-time support that
# lets it start on Windows XP (windows/tick_count_64.cpp), and its place in
# the install tree, which scripts/build-windows installs stripped into the
# download.
#   windows_program(TARGET DESCRIPTION "what the program is")
# The resources stand in a script of their own: the program's own resource
# script is also read by the model.

set(WINDOWS_PRODUCT_NAME "kestrel, tanager and driveprobe")
# The oldest Windows each build starts on, in its header: XP x64 (5.2), XP (5.1).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(WINDOWS_ARCHITECTURE amd64)
  set(WINDOWS_SUBSYSTEM_VERSION 5 2)
else()
  set(WINDOWS_ARCHITECTURE x86)
  set(WINDOWS_SUBSYSTEM_VERSION 5 1)
endif()
list(GET WINDOWS_SUBSYSTEM_VERSION 0 WINDOWS_SUBSYSTEM_MAJOR)
list(GET WINDOWS_SUBSYSTEM_VERSION 1 WINDOWS_SUBSYSTEM_MINOR)

function(windows_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(PROGRAM_NAME ${name})
  set(PROGRAM_DESCRIPTION ${arg_DESCRIPTION})
  set(PROGRAM_PRODUCT ${WINDOWS_PRODUCT_NAME})
  set(PROGRAM_ARCHITECTURE ${WINDOWS_ARCHITECTURE})
  set(PROGRAM_VERSION4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(PROGRAM_VERSION_COMMAS
      ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(PROGRAM_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/windows/program.manifest.in ${PROGRAM_MANIFEST} @ONLY)
  set(embedded ${PROGRAM_MANIFEST})
  set(PROGRAM_ICON_RESOURCE "")
  set(drawing ${PROJECT_SOURCE_DIR}/windows/icons/${name}.txt)
  if(EXISTS ${drawing})
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/${name}.ico)
    add_custom_command(OUTPUT ${icon}
      COMMAND bash ${PROJECT_SOURCE_DIR}/windows/make_icon.sh ${drawing} ${icon}
      DEPENDS ${drawing} ${PROJECT_SOURCE_DIR}/windows/make_icon.sh
      COMMENT "Drawing ${name}.ico")
    set(PROGRAM_ICON_RESOURCE "1 ICON \"${icon}\"")
    list(APPEND embedded ${icon})
    target_sources(${target} PRIVATE ${icon})
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_program.rc)
  configure_file(${PROJECT_SOURCE_DIR}/windows/program.rc.in ${script} @ONLY)
  # windres reports no dependencies: the files it embeds are named here.
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${embedded}")
  target_sources(${target} PRIVATE ${script} ${PROJECT_SOURCE_DIR}/windows/tick_count_64.cpp)
  target_link_options(${target} PRIVATE
    -Wl,--major-subsystem-version,${WINDOWS_SUBSYSTEM_MAJOR}
    -Wl,--minor-subsystem-version,${WINDOWS_SUBSYSTEM_MINOR})
  install(TARGETS ${target} RUNTIME DESTINATION .)
endfunction()
