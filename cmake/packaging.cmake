# What `cmake --install` puts where, and the package CPack makes of it.
# There are four layouts, one per kind of build:
#   - this machine (Linux, macOS): bin/kopfrechnen, the manual page in
#     share/man/man1/ gzip-compressed, share/doc/kopfrechnen/ with the
#     copyright file and the changelog, as Debian wants them, and the
#     desktop entry, its AppStream metainfo and the hicolor icons, so that
#     the program shows in the desktop's app grid; CPack makes the .deb of
#     it;
#   - the portable Linux program (KOPFRECHNEN_STATIC): one folder with the
#     program, its manual page, README.md, LICENSE and the same desktop
#     files under share/; CPack makes
#     kopfrechnen-<version>-linux-<processor>.tar.gz;
#   - Windows: one folder with kopfrechnen.exe (with its icon and version
#     information), README.txt and LICENSE.txt with CRLF line ends; CPack
#     makes kopfrechnen-<version>-win64.zip, and the target `msi` the
#     installer kopfrechnen-<version>-win64.msi with wixl;
#   - the web edition: the static site, an app that can be installed and
#     works offline (a manifest, icons, a service worker); CPack makes
#     kopfrechnen-<version>-web.zip.
# The packaging sources (icon, desktop entry, metainfo, WiX source,
# resource script, web manifest, Debian's copyright file and changelog)
# are in cmake/packaging/. The version in every file name, the manual page,
# the changelog, the metainfo and the installer is the project's version.

set(KOPFRECHNEN_MAINTAINER "kopfrechnen developers <kopfrechnen@example.org>"
  CACHE STRING "Maintainer of the Debian package and author of its changelog entry: Name <address>")
set(KOPFRECHNEN_APP_ID "org.example.kopfrechnen" CACHE STRING
  "Reverse-DNS id of the desktop entry and the AppStream metainfo; a packager sets one of a domain of their own")

# The date in the manual page, the changelog and the metainfo: that of the
# last commit, or SOURCE_DATE_EPOCH when it is set, so that building one
# commit twice gives the same files. Outside a git checkout, today.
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
# The manual page in German, installed where German pages go.
configure_file(doc/kopfrechnen.de.1.in de/kopfrechnen.1 @ONLY)

set(packaging ${PROJECT_SOURCE_DIR}/cmake/packaging)
# The drill's blue, the Windows console's own: behind the icon, and the web
# app's colours.
set(KOPFRECHNEN_BLUE "#000080")

# The copyright line of LICENSE, for the Debian copyright file and the
# Windows version information.
file(READ LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${licence}")
set(KOPFRECHNEN_COPYRIGHT "${CMAKE_MATCH_1}")

set(CPACK_PACKAGE_NAME kopfrechnen)
set(CPACK_PACKAGE_VENDOR "the kopfrechnen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arithmetic drill for the text console")
set(CPACK_PACKAGE_CONTACT "${KOPFRECHNEN_MAINTAINER}")
# Programs go into packages stripped; the web edition's are JavaScript and
# WebAssembly, which the strip tool does not know.
if(NOT EMSCRIPTEN)
  set(CPACK_STRIP_FILES ON)
endif()

# --- Icons, all made from the one SVG: rsvg-convert draws each size,
# icotool packs Windows' .ico. Without the tools (Debian: librsvg2-bin,
# icoutils) a build for this machine or for Windows goes on without icons;
# the web edition needs them.
find_program(RSVG_CONVERT rsvg-convert)
find_program(ICOTOOL icotool)
set(icon_svg ${packaging}/kopfrechnen.svg)
set(icons "")
set(have_icon_tools OFF)
if(RSVG_CONVERT AND (ICOTOOL OR NOT WIN32))
  set(have_icon_tools ON)
elseif(EMSCRIPTEN)
  message(FATAL_ERROR "The web edition's icons need rsvg-convert (Debian: librsvg2-bin); scripts/web installs it")
else()
  message(STATUS "kopfrechnen: icons not made, missing rsvg-convert or icotool (Debian: librsvg2-bin icoutils)")
endif()

# icon_png(SIZE FILE [SVG]): makes FILE in the build folder, the icon (or
# SVG) drawn at SIZE x SIZE pixels, and adds it to `icons`.
function(icon_png size file)
  set(svg ${icon_svg})
  if(ARGC GREATER 2)
    set(svg ${ARGV2})
  endif()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${svg} -o ${PROJECT_BINARY_DIR}/${file}
    DEPENDS ${svg} VERBATIM)
  set(icons ${icons} ${PROJECT_BINARY_DIR}/${file} PARENT_SCOPE)
endfunction()

# install_desktop_files(SHARE): the desktop entry and its AppStream
# metainfo, named after the app's id, and the icon in the hicolor theme (as
# the SVG, and at 48 and 256 pixels), under SHARE.
macro(install_desktop_files share)
  configure_file(${packaging}/kopfrechnen.desktop ${KOPFRECHNEN_APP_ID}.desktop COPYONLY)
  configure_file(${packaging}/kopfrechnen.metainfo.xml.in ${KOPFRECHNEN_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${KOPFRECHNEN_APP_ID}.desktop DESTINATION ${share}/applications)
  install(FILES ${PROJECT_BINARY_DIR}/${KOPFRECHNEN_APP_ID}.metainfo.xml DESTINATION ${share}/metainfo)
  if(have_icon_tools)
    install(FILES ${icon_svg} DESTINATION ${share}/icons/hicolor/scalable/apps)
    foreach(size 48 256)
      icon_png(${size} kopfrechnen-${size}.png)
      install(FILES ${PROJECT_BINARY_DIR}/kopfrechnen-${size}.png
        DESTINATION ${share}/icons/hicolor/${size}x${size}/apps RENAME kopfrechnen.png)
    endforeach()
  endif()
endmacro()

if(WIN32)
  # The .exe stands alone at the top of the folder, with its texts beside it
  # in the line ends Windows editors expect.
  install(TARGETS kopfrechnen RUNTIME DESTINATION .)
  configure_file(README.md README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kopfrechnen-${PROJECT_VERSION}-win64)

  # The .exe carries its icon and its version information (a resource
  # script), which Explorer shows.
  enable_language(RC)
  set(KOPFRECHNEN_RC_ICON "")
  set(ico ${PROJECT_BINARY_DIR}/kopfrechnen.ico)
  if(have_icon_tools)
    foreach(size 16 32 48 256)
      icon_png(${size} kopfrechnen-${size}.png)
    endforeach()
    # The largest size stored as PNG, as Windows keeps it.
    set(png ${PROJECT_BINARY_DIR}/kopfrechnen)
    add_custom_command(OUTPUT ${ico}
      COMMAND ${ICOTOOL} -c -o ${ico} ${png}-16.png ${png}-32.png ${png}-48.png -r ${png}-256.png
      DEPENDS ${icons} VERBATIM)
    set(KOPFRECHNEN_RC_ICON "1 ICON \"${ico}\"")
  endif()
  string(REPLACE "." "," KOPFRECHNEN_RC_VERSION "${PROJECT_VERSION}.0")
  configure_file(${packaging}/kopfrechnen.rc.in kopfrechnen.rc @ONLY)
  target_sources(kopfrechnen PRIVATE ${PROJECT_BINARY_DIR}/kopfrechnen.rc)
  if(have_icon_tools)
    set_source_files_properties(${PROJECT_BINARY_DIR}/kopfrechnen.rc PROPERTIES OBJECT_DEPENDS ${ico})
  endif()
  if(MINGW)
    # Stripped as it is linked, so that the .zip and the .msi hold this
    # very file.
    target_link_options(kopfrechnen PRIVATE -s)
    set(CPACK_STRIP_FILES OFF)
  endif()

  # The installer, made with wixl (Debian: wixl): the program and its texts
  # in a folder of their own under Program Files and a Start-menu shortcut;
  # a newer version replaces an older one (a fixed UpgradeCode).
  find_program(WIXL wixl)
  set(msi ${PROJECT_BINARY_DIR}/kopfrechnen-${PROJECT_VERSION}-win64.msi)
  if(WIXL AND have_icon_tools)
    configure_file(${packaging}/kopfrechnen.wxs.in kopfrechnen.wxs @ONLY)
    add_custom_command(OUTPUT ${msi}
      COMMAND ${WIXL} -a x64 -o ${msi} kopfrechnen.wxs
      DEPENDS ${PROJECT_BINARY_DIR}/kopfrechnen.wxs kopfrechnen ${ico}
        ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
    add_custom_target(msi DEPENDS ${msi})
  else()
    add_custom_target(msi
      COMMAND ${CMAKE_COMMAND} -E echo "The installer needs wixl, rsvg-convert and icotool (Debian: wixl librsvg2-bin icoutils)"
      COMMAND ${CMAKE_COMMAND} -E false)
  endif()

elseif(EMSCRIPTEN)
  # The site: the program, the page, and xterm.js from the page's npm
  # packages, with the licences of kopfrechnen and xterm.js.
  set(KOPFRECHNEN_XTERM_DIR ${PROJECT_SOURCE_DIR}/web/node_modules/@xterm/xterm
    CACHE PATH "The @xterm/xterm npm package")
  # xterm.js as a classic script, which the browser keeps compiled in its
  # code cache (a module gets none on a second visit): the package's
  # module, the smallest build of it, its one export made the global
  # Terminal, inside a function of its own so that nothing else becomes
  # global; and without its last line, the pointer to a source map that the
  # site does not carry.
  set(xterm_module ${KOPFRECHNEN_XTERM_DIR}/lib/xterm.mjs)
  if(NOT EXISTS ${xterm_module})
    message(FATAL_ERROR "xterm.js is not in ${KOPFRECHNEN_XTERM_DIR}: "
      "run `npm ci --omit=dev` in web/ (scripts/web does), or set KOPFRECHNEN_XTERM_DIR")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xterm_module})
  file(READ ${xterm_module} xterm_source)
  string(FIND "${xterm_source}" "\n//# sourceMappingURL=" map_line REVERSE)
  if(map_line GREATER -1)
    string(SUBSTRING "${xterm_source}" 0 ${map_line} xterm_source)
  endif()
  string(REGEX MATCH "export{([A-Za-z0-9_$]+) as Terminal};?[ \n]*$" xterm_export "${xterm_source}")
  if(NOT xterm_export)
    message(FATAL_ERROR "${xterm_module} does not end in `export{NAME as Terminal}` as xterm.js 6 does")
  endif()
  string(LENGTH "${xterm_source}" xterm_length)
  string(LENGTH "${xterm_export}" export_length)
  math(EXPR body_length "${xterm_length} - ${export_length}")
  string(SUBSTRING "${xterm_source}" 0 ${body_length} xterm_body)
  file(WRITE ${PROJECT_BINARY_DIR}/xterm.js
    "(() => {\n\"use strict\";\n${xterm_body}\nglobalThis.Terminal = ${CMAKE_MATCH_1};\n})();\n")

  # The web app's icons: for any use, and a maskable one whose picture
  # keeps to the middle 70 %, inside the circle that a home screen's mask
  # leaves, on the drill's blue to the edges.
  file(READ ${icon_svg} icon_source)
  string(REGEX REPLACE "^.*<svg[^>]*>" "" icon_inside "${icon_source}")
  string(REPLACE "</svg>" "" icon_inside "${icon_inside}")
  file(WRITE ${PROJECT_BINARY_DIR}/kopfrechnen-maskable.svg
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
    "<rect width=\"256\" height=\"256\" fill=\"${KOPFRECHNEN_BLUE}\"/>\n"
    "<g transform=\"translate(38.4 38.4) scale(0.7)\">${icon_inside}</g>\n</svg>\n")
  icon_png(192 icon-192.png)
  icon_png(512 icon-512.png)
  icon_png(512 icon-maskable-512.png ${PROJECT_BINARY_DIR}/kopfrechnen-maskable.svg)
  configure_file(${packaging}/manifest.webmanifest.in manifest.webmanifest @ONLY)

  # The page, with the drill's first screen and the vocabulary in it as the
  # program just built writes them (web/tools/page-data.mjs runs the module
  # in Node).
  find_program(KOPFRECHNEN_NODE NAMES node nodejs REQUIRED)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/index.html
    COMMAND ${KOPFRECHNEN_NODE} ${PROJECT_SOURCE_DIR}/web/tools/page-data.mjs
      $<TARGET_FILE:kopfrechnen> $<TARGET_FILE_DIR:kopfrechnen>/kopfrechnen.wasm
      ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/index.html
    DEPENDS kopfrechnen web/index.html web/tools/page-data.mjs web/session.js
    COMMENT "The page with the drill's first screen and vocabulary")
  add_custom_target(page ALL DEPENDS ${PROJECT_BINARY_DIR}/index.html)

  # The page's script: main.js and the modules it imports, bundled into
  # one file by esbuild, so that the first menu waits for no second round
  # of fetches (it did: 1.26 x the bare page's time to its menu instead of
  # 0.98 x, on this machine). What the page loads later (settings.js,
  # heft.js, speech.js and the record's store) stays in files of its own.
  # Minified, it is half the bytes on a slow line before the first menu.
  find_program(KOPFRECHNEN_ESBUILD esbuild)
  if(NOT KOPFRECHNEN_ESBUILD)
    message(FATAL_ERROR "The web page's script needs esbuild (Debian: esbuild); scripts/web installs it")
  endif()
  set(page_modules main.js session.js program.js layout.js keys.js mirror.js storage.js)
  list(TRANSFORM page_modules PREPEND ${PROJECT_SOURCE_DIR}/web/)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/main.js
    COMMAND ${KOPFRECHNEN_ESBUILD} ${PROJECT_SOURCE_DIR}/web/main.js --bundle --format=esm --minify
      --external:./settings.js --external:./heft.js --external:./speech.js --external:./heft-store.js
      --log-level=warning --outfile=${PROJECT_BINARY_DIR}/main.js
    DEPENDS ${page_modules}
    COMMENT "The page's script, bundled")
  add_custom_target(page-script ALL DEPENDS ${PROJECT_BINARY_DIR}/main.js)

  install(TARGETS kopfrechnen RUNTIME DESTINATION .)
  install(FILES
    $<TARGET_FILE_DIR:kopfrechnen>/kopfrechnen.wasm
    ${PROJECT_BINARY_DIR}/index.html ${PROJECT_BINARY_DIR}/main.js
    web/settings.js web/heft.js web/offer.js web/speech.js web/heft-store.js web/heft-worker.js web/style.css
    ${KOPFRECHNEN_XTERM_DIR}/css/xterm.css ${PROJECT_BINARY_DIR}/xterm.js
    ${PROJECT_BINARY_DIR}/manifest.webmanifest ${icons}
    DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${KOPFRECHNEN_XTERM_DIR}/LICENSE DESTINATION . RENAME xterm.js-LICENSE.txt)
  # Last, once every other file of the site is in place: the service
  # worker, which stores them all under a name made from their content.
  install(CODE "set(KOPFRECHNEN_WORKER_TEMPLATE \"${PROJECT_SOURCE_DIR}/web/sw.js.in\")")
  install(SCRIPT cmake/web-worker.cmake)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kopfrechnen-${PROJECT_VERSION}-web)

elseif(KOPFRECHNEN_STATIC)
  install(TARGETS kopfrechnen RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/kopfrechnen.1 README.md LICENSE DESTINATION .)
  install_desktop_files(share)
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR} platform)
  set(CPACK_PACKAGE_FILE_NAME kopfrechnen-${PROJECT_VERSION}-${platform})

else()
  include(GNUInstallDirs)
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/kopfrechnen)

  # The copyright file in Debian's machine-readable format, with the text
  # of LICENSE: its copyright line, then its paragraphs indented by one
  # space, an empty line written as " .".
  string(FIND "${licence}" "Permission is hereby granted" licence_start)
  string(SUBSTRING "${licence}" ${licence_start} -1 licence)
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence " ${licence}")
  set(KOPFRECHNEN_LICENCE_TEXT "${licence}")
  configure_file(${packaging}/copyright.in copyright @ONLY)
  configure_file(${packaging}/changelog.in changelog @ONLY)

  # The manual page and the changelog, compressed as Debian wants them:
  # gzip -9n, with no name or time in the header.
  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  add_custom_command(OUTPUT kopfrechnen.1.gz changelog.gz de/kopfrechnen.1.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf kopfrechnen.1 changelog de/kopfrechnen.1
    DEPENDS ${PROJECT_BINARY_DIR}/kopfrechnen.1 ${PROJECT_BINARY_DIR}/changelog ${PROJECT_BINARY_DIR}/de/kopfrechnen.1
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
  add_custom_target(compressed_docs ALL DEPENDS kopfrechnen.1.gz changelog.gz de/kopfrechnen.1.gz)

  install(TARGETS kopfrechnen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/kopfrechnen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/de/kopfrechnen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
  install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
  install_desktop_files(${CMAKE_INSTALL_DATAROOTDIR})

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

if(icons)
  add_custom_target(icons ALL DEPENDS ${icons})
endif()

include(CPack)
