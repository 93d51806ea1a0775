# What an installation holds, and the packages made from it with CPack:
#
# - POSIX: both programs in CMAKE_INSTALL_BINDIR, the settings file and the books in the
#   fall-back folder KORVEL_DATA_DIR (where the programs look when the current directory has no
#   korvelinit.txt), section-6 man pages, and the xboard engine-list files. The `package` preset
#   sets the paths of a Debian system (/usr/games, /usr/share/games/korvel/), and `cpack -G DEB`
#   in its build folder makes korvel_<version>_<arch>.deb.
# - Windows: one flat folder, as WinBoard and Arena expect an engine folder to be: both .exe
#   files, the settings file, the books and a read-me; `cpack -G ZIP` in the `windows` build
#   folder makes korvel-<version>-windows.zip.

set(KORVEL_PACKAGE_VERSION "1.0.0")
set(shipped_books "${CMAKE_SOURCE_DIR}/data/KorvelWhite.bk" "${CMAKE_SOURCE_DIR}/data/KorvelBlack.bk")

if(WIN32)
  install(TARGETS KorvelChess FastKorvel RUNTIME DESTINATION .)
  install(FILES ${shipped_books} DESTINATION .)
  # Text files with Windows line ends, for every editor there.
  foreach(text data/korvelinit.txt data/windows/README.txt)
    get_filename_component(name "${text}" NAME)
    configure_file("${text}" "${CMAKE_BINARY_DIR}/archive/${name}" @ONLY NEWLINE_STYLE CRLF)
    install(FILES "${CMAKE_BINARY_DIR}/archive/${name}" DESTINATION .)
  endforeach()
  set(CPACK_PACKAGE_FILE_NAME "korvel-${KORVEL_PACKAGE_VERSION}-windows")
else()
  install(TARGETS KorvelChess FastKorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # A data folder inside the prefix is installed relative to it, so that staged installations
  # (DESTDIR, CPack) put it in their staging tree too.
  cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${KORVEL_DATA_DIR}" NORMALIZE data_in_prefix)
  if(data_in_prefix)
    file(RELATIVE_PATH data_destination "${CMAKE_INSTALL_PREFIX}" "${KORVEL_DATA_DIR}")
  else()
    set(data_destination "${KORVEL_DATA_DIR}")
  endif()
  install(FILES data/korvelinit.txt ${shipped_books} DESTINATION "${data_destination}")

  # Engine-list files in the form Debian's engines use, so that xboard offers both programs in
  # its engine menu.
  foreach(program KorvelChess FastKorvel)
    file(WRITE "${CMAKE_BINARY_DIR}/${program}.eng"
         "plugin spec 0.0\n${CMAKE_INSTALL_FULL_BINDIR}/${program}\nchess\n")
    install(FILES "${CMAKE_BINARY_DIR}/${program}.eng"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/games/plugins/xboard")
  endforeach()

  # Man pages: one source for both programs.
  set(OTHER_PROGRAM_TEXT_KorvelChess
      "FastKorvel is the same engine with other depth rules in its search.")
  set(OTHER_PROGRAM_TEXT_FastKorvel
      "It is the second build of KorvelChess, with other depth rules in its search and without \
the GSEL setting.")
  set(GSEL_TEXT_KorvelChess ".TP\n.BI GSEL= n\nA search switch: on (\\-1, default) or off (0).")
  set(GSEL_TEXT_FastKorvel "")
  set(VERSION_KorvelChess 070603)
  set(VERSION_FastKorvel 070525)
  set(DATA_DIR "${KORVEL_DATA_DIR}")
  set(ENGINE_LIST_DIR "${CMAKE_INSTALL_FULL_DATADIR}/games/plugins/xboard")
  foreach(PROGRAM KorvelChess FastKorvel)
    set(VERSION "${VERSION_${PROGRAM}}")
    set(OTHER_PROGRAM_TEXT "${OTHER_PROGRAM_TEXT_${PROGRAM}}")
    set(GSEL_TEXT "${GSEL_TEXT_${PROGRAM}}")
    configure_file(data/man/korvel.6.in "${CMAKE_BINARY_DIR}/man/${PROGRAM}.6" @ONLY)
    install(FILES "${CMAKE_BINARY_DIR}/man/${PROGRAM}.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  endforeach()

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The library versions come from dpkg-shlibdeps (package dpkg-dev) where it is at hand.
  find_program(KORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(KORVEL_FILE_PROGRAM file)
  if(KORVEL_DPKG_SHLIBDEPS AND KORVEL_FILE_PROGRAM)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | polyglot")
  set(CPACK_DEBIAN_PACKAGE_ENHANCES "xboard")
  # Debian's own install prefix; the package preset builds with the same one.
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()

set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VERSION "${KORVEL_PACKAGE_VERSION}")
set(CPACK_PACKAGE_VENDOR "Korvel developers")
set(CPACK_PACKAGE_CONTACT "Korvel developers <korvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and other xboard-protocol interfaces")
set(CPACK_PACKAGE_DESCRIPTION
    "KorvelChess and FastKorvel play chess for graphical interfaces that speak the xboard \
(WinBoard) protocol, version 2, with opening books and an alpha-beta search. Both appear in \
xboard's engine menu once installed.")
set(CPACK_STRIP_FILES ON)
include(CPack)
