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

# The base64 form of the bytes that `hex` spells, as a policy's hash sources are written.
function(base64_of_hex hex out)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    string(LENGTH "${hex}" length)
    set(result "")
    set(at 0)
    while(at LESS length)
        string(SUBSTRING "${hex}" ${at} 6 group)
        string(LENGTH "${group}" digits)
        math(EXPR bytes "${digits} / 2")
        string(APPEND group "000000")
        string(SUBSTRING "${group}" 0 6 group)
        math(EXPR value "0x${group}")
        foreach(shift 18 12 6 0)
            math(EXPR index "(${value} >> ${shift}) & 63")
            string(SUBSTRING "${alphabet}" ${index} 1 letter)
            string(APPEND result "${letter}")
        endforeach()
        if(bytes EQUAL 1)
            string(REGEX REPLACE "..$" "==" result "${result}")
        elseif(bytes EQUAL 2)
            string(REGEX REPLACE ".$" "=" result "${result}")
        endif()
        math(EXPR at "${at} + 6")
    endwhile()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The policy's hash source of an inline element whose text is `text`.
function(hash_source text out)
    string(SHA256 digest "${text}")
    base64_of_hex(${digest} base64)
    set(${out} "'sha256-${base64}'" PARENT_SCOPE)
endfunction()

# The site's policy allows its own files; here everything is inside the page, so the policy
# names each inline script and the style by its hash instead, and nothing else but the data:
# address the program's loader fetches its wasm from.
hash_source("\n${starter}" starter_hash)
hash_source("\n${simd128}" simd128_hash)
hash_source("\n${plain}" plain_hash)
hash_source("\n${style}" style_hash)
string(REGEX MATCH "<meta http-equiv=\"Content-Security-Policy\" content=\"[^\"]*\">" policy
    "${page}")
set(sources "default-src 'none'; script-src ${starter_hash} ${simd128_hash} ${plain_hash}")
string(APPEND sources " 'wasm-unsafe-eval'; style-src ${style_hash}; img-src data:;")
string(APPEND sources " connect-src data:; base-uri 'none'; form-action 'none'")
replace_once("${policy}" "<meta http-equiv=\"Content-Security-Policy\" content=\"${sources}\">")
# No manifest or icon files beside it: nothing that would be asked for and missing.
replace_once("<link rel=\"manifest\" href=\"manifest.webmanifest\">\n" "")
replace_once("<link rel=\"icon\" href=\"tvstatic.svg\" type=\"image/svg+xml\">"
    "<link rel=\"icon\" href=\"data:,\">")
replace_once("<link rel=\"stylesheet\" href=\"tvstatic.css\">" "<style>\n${style}</style>")
set(programs "<script type=\"text/plain\" id=\"program-simd128\">\n${simd128}</script>\n")
string(APPEND programs "<script type=\"text/plain\" id=\"program-plain\">\n${plain}</script>\n")
replace_once("<script src=\"start.js\"></script>" "${programs}<script>\n${starter}</script>")
file(WRITE ${OUTPUT} "${page}")
