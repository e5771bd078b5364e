# The game's text data in the built resource set (COPPER_RESOURCE_ROOT, written by the resource
# builder's target game_resources, which depends on everything here):
#   resources/layouts/*.xml        -> studio/<name>.csb        (tools/layout_compiler)
#   resources/language/**          -> language/**              (copied)
#   resources/config/default.json, _achievements.json -> resources-crystal/ (copied)
# (resources/config/constantdata.json is the base the level compiler completes and enciphers.)

# Layouts: each XML source becomes one .csb beside the others in studio/, where nested files
# (project nodes) find each other through the search paths.
file(GLOB GAME_LAYOUT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/layouts/*.xml)
set(GAME_LAYOUT_DIR ${COPPER_RESOURCE_ROOT}/studio)
set(GAME_LAYOUTS "")
foreach(xml IN LISTS GAME_LAYOUT_SOURCES)
  get_filename_component(stem ${xml} NAME_WE)
  set(csb ${GAME_LAYOUT_DIR}/${stem}.csb)
  add_custom_command(OUTPUT ${csb}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_LAYOUT_DIR}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:layout_compiler> ${xml} ${csb}
    DEPENDS layout_compiler ${xml}
    COMMENT "Compiling layout ${stem}.xml"
    VERBATIM)
  list(APPEND GAME_LAYOUTS ${csb})
endforeach()

# Texts and plain configuration files, copied as they are.
set(GAME_DATA_FILES "")
file(GLOB_RECURSE GAME_LANGUAGE_SOURCES CONFIGURE_DEPENDS
     RELATIVE ${CMAKE_SOURCE_DIR}/resources ${CMAKE_SOURCE_DIR}/resources/language/*)
foreach(name IN LISTS GAME_LANGUAGE_SOURCES)
  set(target ${COPPER_RESOURCE_ROOT}/${name})
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/${name} ${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/${name}
    VERBATIM)
  list(APPEND GAME_DATA_FILES ${target})
endforeach()
foreach(name default.json _achievements.json)
  set(target ${COPPER_RESOURCE_ROOT}/resources-crystal/${name})
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/config/${name} ${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/config/${name}
    VERBATIM)
  list(APPEND GAME_DATA_FILES ${target})
endforeach()

add_custom_target(game_data ALL DEPENDS ${GAME_LAYOUTS} ${GAME_DATA_FILES})
add_dependencies(game_resources game_data)
