# What an installation holds, and the packages made from it with CPack:
#
# - POSIX: both programs in CMAKE_INSTALL_BINDIR, the settings file and the books in the
#   fall-back folder KORVEL_DATA_DIR (where the programs look when the current directory has no
#   korvelinit.txt), section-6 man pages, the xboard engine-list files, and the copyright file
#   and the changelog in <prefix>/share/doc/korvel/. The `package` preset sets the paths of a
#   Debian system (/usr/games, /usr/share/games/korvel/), and `cpack -G DEB` in its build folder
#   makes korvel_<version>_<arch>.deb, with lintian overrides for what it means to do.
# - Windows: one flat folder, as WinBoard and Arena expect an engine folder to be: both .exe
#   files, the settings file, the books, a read-me and the licence; `cpack -G ZIP` in the
#   `windows` build folder makes korvel-<version>-windows.zip.

# The version and the maintainer of both packages are the newest entry of the Debian changelog,
# as dpkg-parsechangelog would read them, so that a release is written down in one place.
set(changelog "${CMAKE_SOURCE_DIR}/data/debian/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
file(STRINGS "${changelog}" changelog_lines)
foreach(line IN LISTS changelog_lines)
  if(NOT KORVEL_PACKAGE_VERSION AND line MATCHES "^korvel \\(([^)]+)\\)")
    set(KORVEL_PACKAGE_VERSION "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- (.+ <[^>]+>)  ")
    set(KORVEL_PACKAGE_MAINTAINER "${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
if(NOT KORVEL_PACKAGE_VERSION OR NOT KORVEL_PACKAGE_MAINTAINER)
  message(FATAL_ERROR "${changelog}: no version or maintainer in its first entry")
endif()

set(shipped_books "${CMAKE_SOURCE_DIR}/data/KorvelWhite.bk"
    "${CMAKE_SOURCE_DIR}/data/KorvelBlack.bk")

# Compresses FILE beside itself as Debian ships man pages and changelogs (-n: no name or time
# stamp inside, so that the same source gives the same package) and sets VARIABLE to the file
# to install; without gzip the file stays as it is.
find_program(KORVEL_GZIP gzip)
function(korvel_compressed file variable)
  if(KORVEL_GZIP)
    execute_process(COMMAND "${KORVEL_GZIP}" -9nkf "${file}" COMMAND_ERROR_IS_FATAL ANY)
    set(${variable} "${file}.gz" PARENT_SCOPE)
  else()
    set(${variable} "${file}" PARENT_SCOPE)
  endif()
endfunction()

if(WIN32)
  install(TARGETS KorvelChess FastKorvel RUNTIME DESTINATION .)
  install(FILES ${shipped_books} DESTINATION .)
  # Text files with Windows line ends, for every editor there.
  foreach(text data/korvelinit.txt data/windows/README.txt LICENSE)
    get_filename_component(name "${text}" NAME_WE)
    get_filename_component(suffix "${text}" LAST_EXT)
    if(NOT suffix)
      set(suffix .txt)
    endif()
    configure_file("${text}" "${CMAKE_BINARY_DIR}/archive/${name}${suffix}" @ONLY
                   NEWLINE_STYLE CRLF)
    install(FILES "${CMAKE_BINARY_DIR}/archive/${name}${suffix}" DESTINATION .)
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
  set(SELECTIVE_SEARCH_TEXT_KorvelChess
      ".TP\n.B Selective Search\nCheck, default from\n.BR GSEL :\nthat setting's search switch.")
  set(SELECTIVE_SEARCH_TEXT_FastKorvel "")
  set(VERSION_KorvelChess 070603)
  set(VERSION_FastKorvel 070525)
  set(DATA_DIR "${KORVEL_DATA_DIR}")
  set(ENGINE_LIST_DIR "${CMAKE_INSTALL_FULL_DATADIR}/games/plugins/xboard")
  foreach(PROGRAM KorvelChess FastKorvel)
    set(VERSION "${VERSION_${PROGRAM}}")
    set(OTHER_PROGRAM_TEXT "${OTHER_PROGRAM_TEXT_${PROGRAM}}")
    set(GSEL_TEXT "${GSEL_TEXT_${PROGRAM}}")
    set(SELECTIVE_SEARCH_TEXT "${SELECTIVE_SEARCH_TEXT_${PROGRAM}}")
    configure_file(data/man/korvel.6.in "${CMAKE_BINARY_DIR}/man/${PROGRAM}.6" @ONLY)
    korvel_compressed("${CMAKE_BINARY_DIR}/man/${PROGRAM}.6" page)
    install(FILES "${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  endforeach()
  configure_file(data/man/korvel-book.6.in "${CMAKE_BINARY_DIR}/man/korvel-book.6" @ONLY)
  korvel_compressed("${CMAKE_BINARY_DIR}/man/korvel-book.6" page)
  install(FILES "${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

  # The package's own documents, where Debian keeps them: the copyright file as it is, the
  # changelog compressed.
  configure_file("${changelog}" "${CMAKE_BINARY_DIR}/doc/changelog" COPYONLY)
  korvel_compressed("${CMAKE_BINARY_DIR}/doc/changelog" changelog_installed)
  install(FILES data/debian/copyright "${changelog_installed}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/korvel")

  # What lintian would otherwise flag but is meant: the settings file beside the books, and the
  # static programs (see KORVEL_STATIC). Only a Debian layout has lintian to read them.
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    string(REGEX REPLACE "^/" "" SETTINGS_PATH "${KORVEL_DATA_DIR}korvelinit.txt")
    string(REGEX REPLACE "^/" "" bin_path "${CMAKE_INSTALL_FULL_BINDIR}")
    set(STATIC_OVERRIDES "")
    if(KORVEL_STATIC_LINK_OPTIONS)
      set(STATIC_OVERRIDES "# Linked statically on purpose, for a faster start-up.\n")
      foreach(program KorvelChess FastKorvel korvel-book)
        string(APPEND STATIC_OVERRIDES
               "korvel: statically-linked-binary [${bin_path}/${program}]\n")
      endforeach()
    endif()
    configure_file(data/debian/lintian-overrides.in "${CMAKE_BINARY_DIR}/lintian/korvel" @ONLY)
    install(FILES "${CMAKE_BINARY_DIR}/lintian/korvel"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides")
  endif()

  # The strip that CPack and `cmake --install --strip` run leaves the compilers' notes (.comment)
  # in the programs; take them out too, as Debian's own packages do.
  if(CMAKE_STRIP)
    foreach(program KorvelChess FastKorvel)
      set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}")
      install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
          execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                  --remove-section=.note \"${installed}\")
        endif()")
    endforeach()
  endif()

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The library versions come from dpkg-shlibdeps (package dpkg-dev) where it is at hand; static
  # programs need none.
  find_program(KORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(KORVEL_FILE_PROGRAM file)
  if(KORVEL_DPKG_SHLIBDEPS AND KORVEL_FILE_PROGRAM)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  elseif(NOT KORVEL_STATIC_LINK_OPTIONS)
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
set(CPACK_PACKAGE_CONTACT "${KORVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard, WinBoard and UCI interfaces")
# Debian shows the description as written: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "KorvelChess and FastKorvel play chess for graphical interfaces. They speak
both the xboard/WinBoard protocol, version 2 (xboard, WinBoard, Arena,
cutechess), and the Universal Chess Interface, UCI, which the first input
line chooses.
.
They play their openings from two books and otherwise search by alpha-beta,
think on the opponent's time when allowed, and in xboard games claim mates
and draws. Both appear in xboard's engine menu once installed. Started with
the argument bench, either runs the search benchmark that testing tools use.")
set(CPACK_STRIP_FILES ON)
include(CPack)
