# What `cmake --install` puts where, and the package CPack makes of it.
# There are four layouts, one per kind of build:
#   - this machine (Linux, macOS): bin/kopfrechnen, the manual page in
#     share/man/man1/ gzip-compressed, and share/doc/kopfrechnen/ with the
#     copyright file and the changelog, as Debian wants them; CPack makes
#     the .deb of it;
#   - the portable Linux program (KOPFRECHNEN_STATIC): one folder with the
#     program, its manual page, README.md and LICENSE; CPack makes
#     kopfrechnen-<version>-linux-<processor>.tar.gz;
#   - Windows: one folder with kopfrechnen.exe, README.txt and LICENSE.txt
#     with CRLF line ends; CPack makes kopfrechnen-<version>-win64.zip;
#   - the web edition: the static site; CPack makes
#     kopfrechnen-<version>-web.zip.
# The version in every file name, the manual page and the changelog is the
# project's version.

set(KOPFRECHNEN_MAINTAINER "kopfrechnen developers <kopfrechnen@example.org>"
  CACHE STRING "Maintainer of the Debian package and author of its changelog entry: Name <address>")

# The date in the manual page and the changelog: that of the last commit,
# or SOURCE_DATE_EPOCH when it is set, so that building one commit twice
# gives the same files. Outside a git checkout, today.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE git_status ERROR_QUIET)
    if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    endif()
  endif()
endif()
string(TIMESTAMP KOPFRECHNEN_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KOPFRECHNEN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

configure_file(doc/kopfrechnen.1.in kopfrechnen.1 @ONLY)

set(CPACK_PACKAGE_NAME kopfrechnen)
set(CPACK_PACKAGE_VENDOR "the kopfrechnen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arithmetic drill for the text console")
set(CPACK_PACKAGE_CONTACT "${KOPFRECHNEN_MAINTAINER}")
# Programs go into packages stripped; the web edition's are JavaScript and
# WebAssembly, which the strip tool does not know.
if(NOT EMSCRIPTEN)
  set(CPACK_STRIP_FILES ON)
endif()

if(WIN32)
  # The .exe stands alone at the top of the folder, with its texts beside it
  # in the line ends Windows editors expect.
  install(TARGETS kopfrechnen RUNTIME DESTINATION .)
  configure_file(README.md README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kopfrechnen-${PROJECT_VERSION}-win64)

elseif(EMSCRIPTEN)
  # The site: the program, the page and xterm.js from the page's npm
  # packages, with the licences of both.
  set(KOPFRECHNEN_XTERM_DIR ${PROJECT_SOURCE_DIR}/web/node_modules/@xterm/xterm
    CACHE PATH "The @xterm/xterm npm package")
  set(xterm_module ${KOPFRECHNEN_XTERM_DIR}/lib/xterm.mjs)
  if(NOT EXISTS ${xterm_module})
    message(FATAL_ERROR "xterm.js is not in ${KOPFRECHNEN_XTERM_DIR}: "
      "run `npm ci --omit=dev` in web/ (scripts/web does), or set KOPFRECHNEN_XTERM_DIR")
  endif()
  # xterm.mjs without its last line, the pointer to a source map that the
  # site does not carry.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xterm_module})
  file(READ ${xterm_module} xterm_source)
  string(FIND "${xterm_source}" "\n//# sourceMappingURL=" map_line REVERSE)
  if(map_line GREATER -1)
    string(SUBSTRING "${xterm_source}" 0 ${map_line} xterm_source)
    string(APPEND xterm_source "\n")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/xterm.mjs "${xterm_source}")

  install(TARGETS kopfrechnen RUNTIME DESTINATION .)
  install(FILES
    $<TARGET_FILE_DIR:kopfrechnen>/kopfrechnen.wasm
    web/index.html web/main.js web/style.css
    ${KOPFRECHNEN_XTERM_DIR}/css/xterm.css ${PROJECT_BINARY_DIR}/xterm.mjs
    DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${KOPFRECHNEN_XTERM_DIR}/LICENSE DESTINATION . RENAME xterm.js-LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kopfrechnen-${PROJECT_VERSION}-web)

elseif(KOPFRECHNEN_STATIC)
  install(TARGETS kopfrechnen RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/kopfrechnen.1 README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR} platform)
  set(CPACK_PACKAGE_FILE_NAME kopfrechnen-${PROJECT_VERSION}-${platform})

else()
  include(GNUInstallDirs)
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/kopfrechnen)

  # The copyright file in Debian's machine-readable format, with the text
  # of LICENSE: its copyright line, then its paragraphs indented by one
  # space, an empty line written as " .".
  file(READ LICENSE licence)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${licence}")
  set(KOPFRECHNEN_COPYRIGHT "${CMAKE_MATCH_1}")
  string(FIND "${licence}" "Permission is hereby granted" licence_start)
  string(SUBSTRING "${licence}" ${licence_start} -1 licence)
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence " ${licence}")
  set(KOPFRECHNEN_LICENCE_TEXT "${licence}")
  configure_file(doc/copyright.in copyright @ONLY)
  configure_file(doc/changelog.in changelog @ONLY)

  # The manual page and the changelog, compressed as Debian wants them:
  # gzip -9n, with no name or time in the header.
  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  add_custom_command(OUTPUT kopfrechnen.1.gz changelog.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf kopfrechnen.1 changelog
    DEPENDS ${PROJECT_BINARY_DIR}/kopfrechnen.1 ${PROJECT_BINARY_DIR}/changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
  add_custom_target(compressed_docs ALL DEPENDS kopfrechnen.1.gz changelog.gz)

  install(TARGETS kopfrechnen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/kopfrechnen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A learning program, like Debian's other drills for children: in
  # /usr/bin, so that it is on every login shell's PATH, root's too.
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The C and C++ runtime dependencies, worked out by dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_PACKAGE_DESCRIPTION "A child picks addition, subtraction, multiplication, division or a mix
with one key, answers a series of ten tasks with whole numbers up to 100
and gets a score from 1 to 6. All texts are German.")
endif()

include(CPack)
