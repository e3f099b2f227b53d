# The libraries the desktop and the web build both make of the source tree, and the include
# folders that keep each to its own layer.
#
# Every library has an include folder of its own in the build tree, include/<target>/, holding one
# link per source folder it is made of (include/velomire_game/game -> game/). That folder is the
# library's only include directory and it passes it on to whatever links it, so a source file sees
# the headers of its own library and of the libraries below it that it links, and nothing else: a
# header of a layer above, or of a service it does not know, is simply not there, and
# `#include "game/..."` inside the framework stops the compiler with "No such file or directory".
# The link lines below are therefore the architecture; scripts/check-layers states the same rules
# for the include lines, and tests/layers/include-folders-test shows the compiler refusing them.
#
# The sources are found by globbing each folder, so a new file in an existing folder joins its
# library at the next build.

get_filename_component(VELOMIRE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# velomire_include_folder(TARGET PATH...): links each source folder PATH (relative to the
# repository; or a single header, for an exception) into TARGET's include folder and makes that
# folder TARGET's include directory. Headers reached through the links would name their
# build-tree path in __FILE__ (and so in an error line's place); the prefix map gives them back
# their place in the repository.
function(velomire_include_folder target)
  set(include_folder ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path ${ARGN})
    if(NOT EXISTS ${VELOMIRE_ROOT}/${path})
      message(FATAL_ERROR "velomire_include_folder(${target}): ${VELOMIRE_ROOT}/${path} does not exist")
    endif()
    set(link ${include_folder}/${path})
    set(current "")
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
    endif()
    if(NOT current STREQUAL ${VELOMIRE_ROOT}/${path})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${VELOMIRE_ROOT}/${path} ${link} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(given ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(given AND include_folder IN_LIST given)
    return()
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${include_folder})
  target_compile_options(${target} ${scope} "-fmacro-prefix-map=${include_folder}/=${VELOMIRE_ROOT}/")
endfunction()

# velomire_library(TARGET FOLDER): a static library of every .cpp under FOLDER (an interface
# library when there is none), seeing FOLDER's headers. Sources matching one of the regular
# expressions in VELOMIRE_LEFT_OUT are left out (the desktop-only pieces the web build replaces).
# Each library is listed in the global property VELOMIRE_LIBRARIES.
function(velomire_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${VELOMIRE_ROOT}/${folder}/*.cpp)
  foreach(left_out ${VELOMIRE_LEFT_OUT})
    list(FILTER sources EXCLUDE REGEX "${left_out}")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} INTERFACE)
  endif()
  velomire_include_folder(${target} ${folder})
  set_property(GLOBAL APPEND PROPERTY VELOMIRE_LIBRARIES ${target})
endfunction()

# velomire_link(TARGET LIBRARY...): TARGET uses LIBRARY's headers and code, and passes both on.
function(velomire_link target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# The services inside platform/: each knows the engine and the peers linked below.
set(VELOMIRE_PLATFORM_SERVICES analytics audio haptics physics render storage tire tween ui)

# platform/, framework/, game/ and screens/; the SDL backend (platform/sdl). The web backend
# (platform/web) and the program on top are each build's own.
#
# Inside platform/ the ranks, bottom up: the engine (scene, objects, maths, logging), knowing no
# other folder; the services, each on the engine and the few peers scripts/check-layers allows;
# platform/state (what spans the services, such as the class-state reset) over all of them;
# velomire_platform, everything up to there, for the layers above; the backends on top.
macro(velomire_add_libraries)
  # A folder under platform/ belongs to no library until it has a rank: say so now, rather than
  # leave its sources out of every library and fail at the link.
  file(GLOB platform_folders LIST_DIRECTORIES true RELATIVE ${VELOMIRE_ROOT}/platform ${VELOMIRE_ROOT}/platform/*)
  foreach(folder ${platform_folders})
    if(IS_DIRECTORY ${VELOMIRE_ROOT}/platform/${folder}
       AND NOT folder IN_LIST VELOMIRE_PLATFORM_SERVICES AND NOT folder MATCHES "^(engine|state|sdl|web)$")
      message(FATAL_ERROR "platform/${folder}/ has no library: give it a rank in cmake/VelomireLibraries.cmake "
                          "and scripts/check-layers")
    endif()
  endforeach()
  velomire_library(velomire_platform_engine platform/engine)
  foreach(service ${VELOMIRE_PLATFORM_SERVICES})
    velomire_library(velomire_platform_${service} platform/${service})
    velomire_link(velomire_platform_${service} velomire_platform_engine)
  endforeach()
  velomire_link(velomire_platform_analytics velomire_platform_storage)  # the outbox is a table
  velomire_link(velomire_platform_render velomire_platform_ui)          # the canvas builder
  velomire_link(velomire_platform_tire velomire_platform_physics velomire_platform_render)

  velomire_library(velomire_platform_state platform/state)
  foreach(service ${VELOMIRE_PLATFORM_SERVICES})
    velomire_link(velomire_platform_state velomire_platform_${service})
  endforeach()

  add_library(velomire_platform INTERFACE)
  target_link_libraries(velomire_platform INTERFACE velomire_platform_state)

  # Window, input, drawing, text and rumble through SDL: only the program itself links this.
  velomire_library(velomire_sdl platform/sdl)
  velomire_link(velomire_sdl velomire_platform)

  velomire_library(quarnix framework)
  velomire_link(quarnix velomire_platform)

  velomire_library(velomire_game game)
  velomire_link(velomire_game quarnix velomire_platform)

  velomire_library(velomire_screens screens)
  velomire_link(velomire_screens velomire_game)
endmacro()
