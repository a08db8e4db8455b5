# The layers of docs/ARCHITECTURE.md as a property of the build, twice over. Each library sees
# only the folders it may include: its own folder is published through a view, a build folder
# that holds a link to that one source folder and nothing else, and a library reaches another
# folder only by linking the library that publishes it. And before any library compiles, the
# target tolvane_layers checks every include of the tree against the table in
# docs/ARCHITECTURE.md (cmake/check_includes.sh), so that a bad include fails the build with the
# table's words rather than as a missing file, and is found even where a view would let it pass.
set(tolvane_layers_table ${PROJECT_SOURCE_DIR}/docs/ARCHITECTURE.md)
set(tolvane_layers_script ${PROJECT_SOURCE_DIR}/cmake/check_includes.sh)
set(tolvane_layers_stamp ${PROJECT_BINARY_DIR}/layers_checked.stamp)
set(tolvane_layered_globs)
foreach(folder app archive bench fuzz platform tests)
  list(APPEND tolvane_layered_globs ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE tolvane_layered_sources CONFIGURE_DEPENDS ${tolvane_layered_globs})
add_custom_command(
  OUTPUT ${tolvane_layers_stamp}
  COMMAND bash ${tolvane_layers_script} ${PROJECT_SOURCE_DIR} ${tolvane_layers_table}
          ${tolvane_layers_stamp}
  DEPENDS ${tolvane_layers_script} ${tolvane_layers_table} ${tolvane_layered_sources}
  COMMENT "Checking every include against the layers' table of docs/ARCHITECTURE.md"
  VERBATIM)
add_custom_target(tolvane_layers DEPENDS ${tolvane_layers_stamp})

function(tolvane_publish_folder target folder)
  string(REPLACE / _ view_name ${folder})
  set(view ${PROJECT_BINARY_DIR}/include_views/${view_name})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${view})
  else()
    target_include_directories(${target} PUBLIC ${view})
    add_dependencies(${target} tolvane_layers)
  endif()
endfunction()
