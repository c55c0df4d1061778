# What a Windows user is handed: build/windows/tvstatic-<version>-win64.zip with tvstatic.exe
# and tvstatic.scr stripped of their debug information, README.txt (dist/windows/README.txt.in)
# and LICENSE.txt, both with Windows line ends. Made by the windows_zip target
# (`make windows-zip` at the top) with Debian's zip.
find_program(TVSTATIC_ZIP zip)
if(NOT TVSTATIC_ZIP)
    message(STATUS "zip not found: no windows_zip target")
    return()
endif()

set(TVSTATIC_ZIP_STAGE ${CMAKE_BINARY_DIR}/zip)
set(TVSTATIC_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/tvstatic-${PROJECT_VERSION}-win64.zip)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt.in ${TVSTATIC_ZIP_STAGE}/README.txt @ONLY
    NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${TVSTATIC_ZIP_STAGE}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

# zip adds to an archive that is there, so the old one goes first; -X leaves out the Unix
# owners and times, -j the folders.
add_custom_command(OUTPUT ${TVSTATIC_WINDOWS_ZIP}
    COMMAND ${CMAKE_STRIP} -o ${TVSTATIC_ZIP_STAGE}/tvstatic.exe $<TARGET_FILE:tvstatic>
    COMMAND ${CMAKE_STRIP} -o ${TVSTATIC_ZIP_STAGE}/tvstatic.scr $<TARGET_FILE:tvstatic_scr>
    COMMAND ${CMAKE_COMMAND} -E rm -f ${TVSTATIC_WINDOWS_ZIP}
    COMMAND ${TVSTATIC_ZIP} -q -X -j ${TVSTATIC_WINDOWS_ZIP} ${TVSTATIC_ZIP_STAGE}/tvstatic.exe
        ${TVSTATIC_ZIP_STAGE}/tvstatic.scr ${TVSTATIC_ZIP_STAGE}/README.txt
        ${TVSTATIC_ZIP_STAGE}/LICENSE.txt
    DEPENDS tvstatic tvstatic_scr ${TVSTATIC_ZIP_STAGE}/README.txt ${TVSTATIC_ZIP_STAGE}/LICENSE.txt
    COMMENT "Making tvstatic-${PROJECT_VERSION}-win64.zip"
    VERBATIM)
add_custom_target(windows_zip DEPENDS ${TVSTATIC_WINDOWS_ZIP})
