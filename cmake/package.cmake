# The Debian package of tvstatic: `cpack -G DEB` (or `make package` at the top) in a build
# folder gives build/<preset>/tvstatic_<version>_<arch>.deb with everything the install rules
# put under /usr. Its dependencies on the SDL2, libpng and giflib runtime packages come from
# dpkg-shlibdeps, which reads the libraries the two programs are linked with.
if(WIN32)
    return()
endif()
include(GNUInstallDirs)

set(TVSTATIC_PACKAGE_MAINTAINER
    "tvstatic maintainers <maintainers@users.noreply.c-seed-73509f8f.example>"
    CACHE STRING "Maintainer field of the Debian package")

# Debian's documentation of a package: the copyright notice and the changelog. A package
# without a Debian revision is native, so its changelog is changelog.gz.
set(TVSTATIC_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/dist/doc)
file(MAKE_DIRECTORY ${TVSTATIC_DOC_BUILD_DIR})
add_custom_command(OUTPUT ${TVSTATIC_DOC_BUILD_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/changelog changelog
    COMMAND ${TVSTATIC_GZIP} -9 -n -f changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog
    WORKING_DIRECTORY ${TVSTATIC_DOC_BUILD_DIR}
    COMMENT "Compressing the changelog"
    VERBATIM)
add_custom_target(tvstatic_changelog ALL DEPENDS ${TVSTATIC_DOC_BUILD_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${TVSTATIC_DOC_BUILD_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tvstatic)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TVSTATIC_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen television static toy with a tuner read-out")
# The first line of the package's description is the summary; these lines are the rest.
set(CPACK_PACKAGE_DESCRIPTION "tvstatic fills the screen with the animated grey snow of a television set
tuned to nothing, with a pretend tuner read-out in a green bitmap font over
it. F1 shows help, F2 switches the band, F3 runs an auto search, F4 and F5
show two panels of ant counts, Esc quits. It also runs as a display mode of
xscreensaver and as a theme of the MATE and Xfce screen savers.
.
tvstatic-record renders the same frames without a display, with a fixed seed
and a virtual clock, into PNG images, animated GIFs, YUV4MPEG2 video or raw
frames.")
# MIT, as an SPDX identifier; dist/copyright carries the same in Debian's machine-readable form
# and is what the package installs as /usr/share/doc/tvstatic/copyright.
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_FREEBSD_PACKAGE_LICENSE MIT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TVSTATIC_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package is of the architecture its programs are built for. CPack asks dpkg, which answers
# with the host's; a cross build names the target's from its multiarch triplet.
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE TVSTATIC_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET RESULT_VARIABLE deb_architecture_result)
    if(deb_architecture_result EQUAL 0 AND NOT TVSTATIC_DEB_ARCHITECTURE STREQUAL "")
        set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TVSTATIC_DEB_ARCHITECTURE})
    else()
        message(WARNING "no Debian architecture for the target '${CMAKE_LIBRARY_ARCHITECTURE}' "
            "(dpkg-architecture, from dpkg-dev, names it): its package would say the host's")
    endif()
endif()
# Debian keeps games in /usr/games; an install from source keeps both programs in bin.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_games_dir.cmake)
include(CPack)
