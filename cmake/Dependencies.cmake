# Every third-party library comes from a Debian package; each is found here once and exposed
# as an imported target named deps::<name>.

function(copper_pkg name module)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  add_library(deps::${name} ALIAS PkgConfig::${name})
endfunction()

copper_pkg(png libpng)
copper_pkg(jpeg libjpeg)
copper_pkg(tiff libtiff-4)
copper_pkg(webp libwebp)
copper_pkg(freetype freetype2)
copper_pkg(fontconfig fontconfig)
copper_pkg(zlib zlib)
copper_pkg(minizip minizip)
copper_pkg(tinyxml2 tinyxml2)
copper_pkg(xxhash libxxhash)
copper_pkg(egl egl)
copper_pkg(glesv2 glesv2)
copper_pkg(glfw glfw3)
copper_pkg(openal openal)
copper_pkg(sndfile sndfile)
copper_pkg(curl libcurl)
copper_pkg(ffmpeg "libavformat;libavcodec;libswscale;libavutil")
copper_pkg(wpewebkit "wpe-webkit-1.1;wpebackend-fdo-1.0;wayland-server")
copper_pkg(tinyobjloader tinyobjloader)
copper_pkg(bullet bullet)
copper_pkg(flatbuffers flatbuffers)

# Header-only packages.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(deps_rapidjson INTERFACE)
target_include_directories(deps_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})
add_library(deps::rapidjson ALIAS deps_rapidjson)

find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
add_library(deps_uthash INTERFACE)
target_include_directories(deps_uthash SYSTEM INTERFACE ${UTHASH_INCLUDE_DIR})
add_library(deps::uthash ALIAS deps_uthash)

# Recast/Detour ship no pkg-config file on Debian 12.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
find_library(DETOUR_TILE_CACHE_LIBRARY DetourTileCache REQUIRED)
find_library(RECAST_DEBUG_UTILS_LIBRARY DebugUtils REQUIRED)
add_library(deps_recast INTERFACE)
target_include_directories(deps_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(deps_recast INTERFACE ${RECAST_DEBUG_UTILS_LIBRARY} ${DETOUR_CROWD_LIBRARY}
                      ${DETOUR_TILE_CACHE_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
add_library(deps::recast ALIAS deps_recast)

find_program(FLATC_EXECUTABLE flatc REQUIRED)
