# Run by CPack on the staged package tree: Debian keeps games in /usr/games, where the program
# still finds its content at ../share/velomire/assets. `make install` keeps bin/.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(EXISTS ${staged}/bin/velomire)
  file(MAKE_DIRECTORY ${staged}/games)
  file(RENAME ${staged}/bin/velomire ${staged}/games/velomire)
  file(REMOVE_RECURSE ${staged}/bin)
else()
  message(FATAL_ERROR "games-folder.cmake: no staged program at ${staged}/bin/velomire")
endif()
