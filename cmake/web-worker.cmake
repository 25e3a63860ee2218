# Writes the web edition's service worker, sw.js, into the installed site:
# the list of the site's files, and a store name made from their content,
# so that every release stores its files under a name of its own.
#
# Run by `cmake --install` of the web build, after every other file of the
# site is in place; or by hand on a site folder:
#   cmake -DSITE=folder -DKOPFRECHNEN_WORKER_TEMPLATE=web/sw.js.in -P cmake/web-worker.cmake
if(NOT SITE)
  set(SITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
endif()
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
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
