# Writes the web edition's service worker, sw.js, into the installed site:
# the list of the site's files, and a store name made from their content,
# so that every release stores its files under a name of its own; then
# every file precompressed beside it.
#
# Run by `cmake --install` of the web build, after every other file of the
# site is in place; or by hand on a site folder:
#   cmake -DSITE=folder -DKOPFRECHNEN_WORKER_TEMPLATE=web/sw.js.in -P cmake/web-worker.cmake
if(NOT SITE)
  set(SITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
endif()
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# The precompressed forms are the host's business, not the worker's.
list(FILTER files EXCLUDE REGEX "\\.(gz|br)$")
list(SORT files)
set(content "")
set(KOPFRECHNEN_FILES "'./'")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND content "${file} ${hash}\n")
  string(APPEND KOPFRECHNEN_FILES ", '${file}'")
endforeach()
string(SHA256 KOPFRECHNEN_STORE "${content}")
string(SUBSTRING ${KOPFRECHNEN_STORE} 0 16 KOPFRECHNEN_STORE)
configure_file(${KOPFRECHNEN_WORKER_TEMPLATE} ${SITE}/sw.js @ONLY)
message(STATUS "Service worker: ${SITE}/sw.js, store kopfrechnen-${KOPFRECHNEN_STORE}")

# Every file of the site also precompressed, for hosts that serve such files
# as they are (web/serve.mjs does): gzip always, Brotli where Debian's
# brotli is there. Made anew on every run, so that none is stale.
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
