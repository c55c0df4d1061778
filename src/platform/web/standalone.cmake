# Writes tvstatic-standalone.html: the page with its style sheet, its starter and both builds of
# the program inside (each with its wasm inside, as base64), so that it runs opened from disk,
# with no server and no service worker. Run as a script when the site is built.
#
#   cmake -DOUTPUT=FILE -DPAGE=index.html -DSTYLE=tvstatic.css -DSTARTER=start.js
#         -DPROGRAM_SIMD128=tvstatic-single.js -DPROGRAM_PLAIN=tvstatic-nosimd-single.js
#         -P standalone.cmake
foreach(variable OUTPUT PAGE STYLE STARTER PROGRAM_SIMD128 PROGRAM_PLAIN)
    if(NOT ${variable})
        message(FATAL_ERROR "standalone.cmake: ${variable} is not set")
    endif()
endforeach()

file(READ ${PAGE} page)
file(READ ${STYLE} style)
file(READ ${STARTER} starter)
file(READ ${PROGRAM_SIMD128} simd128)
file(READ ${PROGRAM_PLAIN} plain)

# Inside a script element the text must not end the element or open a comment there.
foreach(part starter simd128 plain)
    string(TOLOWER "${${part}}" lower)
    string(FIND "${lower}" "</script" closing)
    string(FIND "${lower}" "<!--" comment)
    if(NOT closing EQUAL -1 OR NOT comment EQUAL -1)
        message(FATAL_ERROR "standalone.cmake: the ${part} script holds </script or <!--")
    endif()
endforeach()

# Replaces `from` with `to` in the page, which must hold it exactly once. A function, not a
# macro: a macro would read the scripts' own ${...} as variables.
function(replace_once from to)
    string(FIND "${page}" "${from}" first)
    string(FIND "${page}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "standalone.cmake: ${PAGE} does not hold '${from}' once")
    endif()
    string(REPLACE "${from}" "${to}" page "${page}")
    set(page "${page}" PARENT_SCOPE)
endfunction()

# Its scripts are inside the page, which a policy of files from the page's own origin would
# refuse; the page has no other origin to guard against.
string(REGEX MATCH "<meta http-equiv=\"Content-Security-Policy\"[^>]*>\n" policy "${page}")
replace_once("${policy}" "")
# No manifest or icon files beside it: nothing that would be asked for and missing.
replace_once("<link rel=\"manifest\" href=\"manifest.webmanifest\">\n" "")
replace_once("<link rel=\"icon\" href=\"tvstatic.svg\" type=\"image/svg+xml\">"
    "<link rel=\"icon\" href=\"data:,\">")
replace_once("<link rel=\"stylesheet\" href=\"tvstatic.css\">" "<style>\n${style}</style>")
set(programs "<script type=\"text/plain\" id=\"program-simd128\">\n${simd128}</script>\n")
string(APPEND programs "<script type=\"text/plain\" id=\"program-plain\">\n${plain}</script>\n")
replace_once("<script src=\"start.js\"></script>" "${programs}<script>\n${starter}</script>")
file(WRITE ${OUTPUT} "${page}")
