# Finishes the installed web site: names its files by their content
# (web-names.cmake), writes its service worker, sw.js, with the list of the
# site's files and a store name made from their content, so that every
# release stores its files under a name of its own; then every file
# precompressed beside it.
#
# Run by `cmake --install` of the web build, after every other file of the
# site is in place; or by hand on a site folder, also on one that was
# finished before and changed since:
#   cmake -DSITE=folder -DKOPFRECHNEN_WORKER_TEMPLATE=web/sw.js.in -P cmake/web-worker.cmake
if(NOT SITE)
  set(SITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
endif()
file(REAL_PATH "${SITE}" SITE)
if(NOT EXISTS ${SITE}/index.html)
  message(FATAL_ERROR "${SITE} holds no web site (no index.html)")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/web-names.cmake)

set(files ${KOPFRECHNEN_NAMED} ${KOPFRECHNEN_PLAIN})
list(SORT files)
set(content "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND content "${file} ${hash}\n")
endforeach()
string(SHA256 KOPFRECHNEN_STORE "${content}")
string(SUBSTRING ${KOPFRECHNEN_STORE} 0 16 KOPFRECHNEN_STORE)
# The lists as JavaScript, the page's own address among the plain files.
list(TRANSFORM KOPFRECHNEN_NAMED PREPEND "'")
list(TRANSFORM KOPFRECHNEN_NAMED APPEND "'")
list(TRANSFORM KOPFRECHNEN_PLAIN PREPEND "'")
list(TRANSFORM KOPFRECHNEN_PLAIN APPEND "'")
list(JOIN KOPFRECHNEN_NAMED ", " KOPFRECHNEN_NAMED)
list(JOIN KOPFRECHNEN_PLAIN ", " KOPFRECHNEN_PLAIN)
set(KOPFRECHNEN_PLAIN "'./', ${KOPFRECHNEN_PLAIN}")
configure_file(${KOPFRECHNEN_WORKER_TEMPLATE} ${SITE}/sw.js @ONLY)
message(STATUS "Service worker: ${SITE}/sw.js, store kopfrechnen-${KOPFRECHNEN_STORE}")

# Every file of the site also precompressed, for hosts that serve such files
# as they are (web/tools/serve.mjs does): gzip always, Brotli where Debian's
# brotli is there. Made anew on every run, so that none is stale and none
# is left of a file named anew.
file(GLOB stale ${SITE}/*.gz ${SITE}/*.br)
if(stale)
  file(REMOVE ${stale})
endif()
find_program(BROTLI brotli)
foreach(file IN LISTS files ITEMS sw.js)
  if(file MATCHES "\\.(html|js|mjs|css|wasm|webmanifest|svg|txt)$")
    execute_process(COMMAND gzip -9 -n -f -k ${SITE}/${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip failed on ${SITE}/${file}")
    endif()
    if(BROTLI)
      execute_process(COMMAND ${BROTLI} -q 11 -f -k -o ${SITE}/${file}.br ${SITE}/${file})
    endif()
  endif()
endforeach()
