# Names the files of the installed web site by their content: main.js
# becomes main.<hash>.js, the first 10 hex digits of the SHA-256 of what it
# holds. A host and a browser may then keep such a file for good, and no
# cache can hand back an old release's file under a name of the new one.
# The page itself (index.html), its manifest, the service worker and the
# licences keep their names: they are asked for by name.
#
# A file refers to others by name in quotes ('xterm.js', "./heft.js"):
# those are named first and the references rewritten, so that a file's
# hash covers the names it refers to. A file named by the hash of another
# content (changed by hand since) is named anew, and so is every file that
# refers to it; a site named already stays as it is.
#
# Included by web-worker.cmake with SITE set; leaves the content-named
# files in KOPFRECHNEN_NAMED and the others in KOPFRECHNEN_PLAIN.

# The files that keep their names, and the text files that may refer to
# other files.
set(keep_names "^(index\\.html|manifest\\.webmanifest|sw\\.js|.*\\.txt)$")
set(text_files "\\.(html|js|mjs|css|webmanifest|svg)$")
string(REPEAT "[0-9a-f]" 10 hash_digits)

file(GLOB site_files RELATIVE ${SITE} ${SITE}/*)
list(FILTER site_files EXCLUDE REGEX "\\.(gz|br)$")
list(REMOVE_ITEM site_files sw.js)
set(KOPFRECHNEN_PLAIN ${site_files})
list(FILTER KOPFRECHNEN_PLAIN INCLUDE REGEX "${keep_names}")
set(pending ${site_files})
list(FILTER pending EXCLUDE REGEX "${keep_names}")
set(KOPFRECHNEN_NAMED "")

# Sets `found` to whether `text` refers to the file `name`.
function(refers_to text name)
  set(found FALSE PARENT_SCOPE)
  foreach(quote "'" "\"")
    foreach(form "${quote}${name}${quote}" "${quote}./${name}${quote}")
      string(FIND "${text}" "${form}" at)
      if(at GREATER -1)
        set(found TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

# Rewrites in the file `file` every reference to a file named anew so far.
function(rewrite_references file)
  if(NOT file MATCHES "${text_files}")
    return()
  endif()
  file(READ ${SITE}/${file} text)
  set(was "${text}")
  foreach(pair IN LISTS renamed)
    string(REPLACE ">" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    foreach(quote "'" "\"")
      string(REPLACE "${quote}${from}${quote}" "${quote}${to}${quote}" text "${text}")
      string(REPLACE "${quote}./${from}${quote}" "${quote}./${to}${quote}" text "${text}")
    endforeach()
  endforeach()
  if(NOT text STREQUAL was)
    file(WRITE ${SITE}/${file} "${text}")
  endif()
endfunction()

# Each round names the files that refer to no file still to be named.
set(renamed "")
while(pending)
  set(ready "")
  foreach(file IN LISTS pending)
    set(waits FALSE)
    if(file MATCHES "${text_files}")
      file(READ ${SITE}/${file} text)
      foreach(other IN LISTS pending)
        if(NOT other STREQUAL file)
          refers_to("${text}" ${other})
          if(found)
            set(waits TRUE)
            break()
          endif()
        endif()
      endforeach()
    endif()
    if(NOT waits)
      list(APPEND ready ${file})
    endif()
  endforeach()
  if(NOT ready)
    message(FATAL_ERROR "These files of ${SITE} refer to each other in a circle and cannot be named by their content: ${pending}")
  endif()
  foreach(file IN LISTS ready)
    rewrite_references(${file})
    file(SHA256 ${SITE}/${file} hash)
    string(SUBSTRING ${hash} 0 10 hash)
    # The name without the hash it may carry, then with this one before
    # its extension.
    string(REGEX REPLACE "\\.${hash_digits}(\\.[^.]+)$" "\\1" base "${file}")
    if(base MATCHES "^(.+)(\\.[^.]+)$")
      set(name "${CMAKE_MATCH_1}.${hash}${CMAKE_MATCH_2}")
    else()
      set(name "${base}.${hash}")
    endif()
    if(NOT name STREQUAL file)
      file(RENAME ${SITE}/${file} ${SITE}/${name})
      list(APPEND renamed "${file}>${name}")
    endif()
    list(APPEND KOPFRECHNEN_NAMED ${name})
    list(REMOVE_ITEM pending ${file})
  endforeach()
endwhile()
foreach(file IN LISTS KOPFRECHNEN_PLAIN)
  rewrite_references(${file})
endforeach()
list(SORT KOPFRECHNEN_NAMED)
