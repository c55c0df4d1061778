# Writes the site's service worker, sw.js, from sw.js.in: the list of the site's files and a
# cache name made from their contents, so that every build that changes a file gets a cache of
# its own. Run as a script when the site is built, and by the browser tests on a changed copy.
#
#   cmake -DSITE_DIR=DIR -DTEMPLATE=sw.js.in -P service_worker.cmake
if(NOT SITE_DIR OR NOT TEMPLATE)
    message(FATAL_ERROR "usage: cmake -DSITE_DIR=DIR -DTEMPLATE=sw.js.in -P service_worker.cmake")
endif()

file(GLOB_RECURSE files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
# The standalone page has the whole program inside and never asks the worker for anything.
list(REMOVE_ITEM files sw.js tvstatic-standalone.html)
list(SORT files)
# The page's own address, ./, is index.html under another name.
set(FILE_LIST "\"./\"")
set(digests)
foreach(file ${files})
    file(SHA256 ${SITE_DIR}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
    string(APPEND FILE_LIST ", \"${file}\"")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 build)
set(CACHE_NAME "tvstatic-${build}")
configure_file(${TEMPLATE} ${SITE_DIR}/sw.js @ONLY)
file(TOUCH ${SITE_DIR}/sw.js)
