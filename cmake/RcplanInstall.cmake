# What `cmake --install` lays out (GNUInstallDirs places: bin/, share/rcplan/,
# share/doc/rcplan/, share/man/man1/, share/applications/, share/icons/) and the
# Debian package `cpack -G DEB` makes of it. The programs find what they read
# beside themselves: rcplan starts rcplan-plot from its own folder, the window
# looks for its help in share/rcplan/help/ beside bin/; its translation is built
# into it.

set(rcplan_programs rcplan)
if(TARGET rcplan-gui)
  list(APPEND rcplan_programs rcplan-gui)
endif()
if(TARGET rcplan-plot)
  list(APPEND rcplan_programs rcplan-plot)
endif()
install(TARGETS ${rcplan_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/help/pomoc.html ${PROJECT_SOURCE_DIR}/help/help_en.html DESTINATION ${CMAKE_INSTALL_DATADIR}/rcplan/help)
# The scripts among the examples keep their mode: they run as they are.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples USE_SOURCE_PERMISSIONS)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/STUDIES.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET rcplan-gui)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/rcplan-gui.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/resources/rcplan.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
endif()

# A manual page per program, made at build time by help2man from the program's own
# --help and --version, so the pages say what the programs say. The sanitizers'
# builds make none: their programs are not the ones installed.
find_program(RCPLAN_HELP2MAN help2man)
find_program(RCPLAN_GZIP gzip)
if(RCPLAN_HELP2MAN AND RCPLAN_GZIP AND NOT RCPLAN_SANITIZE AND NOT RCPLAN_FUZZ)
  set(rcplan_manual_names_rcplan "plan reporting cells in a cellular network, without a window")
  set(rcplan_manual_names_rcplan-gui "plan reporting cells in a cellular network, in a window")
  set(rcplan_manual_names_rcplan-plot "draw the plots of an rcplan study report")
  set(rcplan_manual_pages)
  foreach(program IN LISTS rcplan_programs)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    set(include_file ${PROJECT_SOURCE_DIR}/packaging/${program}.h2m)
    if(program STREQUAL "rcplan")
      # rcplan's page holds every command's --help too.
      add_custom_command(
        OUTPUT ${PROJECT_BINARY_DIR}/man/rcplan.h2m
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:rcplan> -DHEAD=${include_file}
                -DOUTPUT=${PROJECT_BINARY_DIR}/man/rcplan.h2m -P ${PROJECT_SOURCE_DIR}/cmake/RcplanCommandsPage.cmake
        DEPENDS rcplan ${include_file} ${PROJECT_SOURCE_DIR}/cmake/RcplanCommandsPage.cmake
        COMMENT "The commands of rcplan's manual page"
        VERBATIM)
      set(include_file ${PROJECT_BINARY_DIR}/man/rcplan.h2m)
    endif()
    # -n: no time stamp in the compressed page, so two builds give the same file.
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
              ${RCPLAN_HELP2MAN} --no-info --locale=C.UTF-8 --section=1 "--name=${rcplan_manual_names_${program}}"
              --include=${include_file} --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${RCPLAN_GZIP} -9 -n -f ${page}
      DEPENDS ${program} ${include_file}
      COMMENT "Manual page ${program}.1 from ${program} --help"
      VERBATIM)
    list(APPEND rcplan_manual_pages ${page}.gz)
  endforeach()
  add_custom_target(rcplan_manual_pages ALL DEPENDS ${rcplan_manual_pages})
  install(FILES ${rcplan_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT RCPLAN_SANITIZE AND NOT RCPLAN_FUZZ)
  message(STATUS "help2man not found: no manual pages (install help2man to make them)")
endif()

# cpack -G DEB: one package, rcplan, of everything installed above and of what the
# other folders install (the Python module among it when it is built). Its Depends
# are the libraries' packages dpkg-shlibdeps finds, plus what the programs start or
# load by name. Set up once every folder has been read (the Python module's
# among them, wherever it is added), at the end of the top folder.
macro(rcplan_package)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME rcplan)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "rcplan")
  set(CPACK_PACKAGE_CONTACT "rcplan maintainers <maintainers@users.noreply.c-seed-4ddb83c3.example>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reporting-cell planning for cellular networks")
  set(CPACK_PACKAGE_DESCRIPTION
      "rcplan places the reporting cells of a cellular network of N x N hexagonal\n"
      "cells so that finding a subscriber costs little: a genetic algorithm, a tabu\n"
      "search and an iterated local search, an exact search for small networks and\n"
      "studies over grids of settings. rcplan is the command line, rcplan-gui the\n"
      "window program, which shows a search live, rcplan-plot draws a study\n"
      "report's plots.")
  string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  set(rcplan_package_depends)
  # A study under mpirun needs Open MPI's launcher, which no library pulls in.
  if(RCPLAN_MPI)
    list(APPEND rcplan_package_depends openmpi-bin)
  endif()
  # The Python module, when python/ builds one (a module or shared library), and its
  # runtime.
  get_property(rcplan_subdirectories DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  if("${PROJECT_SOURCE_DIR}/python" IN_LIST rcplan_subdirectories)
    get_property(rcplan_python_targets DIRECTORY ${PROJECT_SOURCE_DIR}/python PROPERTY BUILDSYSTEM_TARGETS)
    foreach(rcplan_python_target IN LISTS rcplan_python_targets)
      get_target_property(rcplan_python_target_type ${rcplan_python_target} TYPE)
      if(rcplan_python_target_type MATCHES "^(MODULE|SHARED)_LIBRARY$")
        set(RCPLAN_PACKAGE_HAS_PYTHON ON)
      endif()
    endforeach()
  endif()
  if(RCPLAN_PACKAGE_HAS_PYTHON)
    list(APPEND rcplan_package_depends python3 python3-numpy)
  endif()
  string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${rcplan_package_depends}")
  # Qt's own Polish texts for the window's standard dialogs; without them they stay English.
  if(TARGET rcplan-gui)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
  endif()
  include(CPack)
endmacro()
cmake_language(DEFER CALL rcplan_package)
