# Run by CPack on the staged files before it builds the Debian package: moves tvstatic from
# usr/bin to usr/games, where Debian keeps games, and points the screen saver theme's link
# there. tvstatic-record is a tool and stays in bin.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${staged}/bin/tvstatic")
    message(FATAL_ERROR "tvstatic is not staged in ${staged}/bin")
endif()
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/bin/tvstatic" "${staged}/games/tvstatic")
set(theme_link "${staged}/libexec/xscreensaver/tvstatic")
if(NOT IS_SYMLINK "${theme_link}")
    message(FATAL_ERROR "the screen saver theme's link is not staged at ${theme_link}")
endif()
file(REMOVE "${theme_link}")
file(CREATE_LINK ../../games/tvstatic "${theme_link}" SYMBOLIC)
