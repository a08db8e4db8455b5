# Each library sees only the folders it may include: its own folder is published through a
# view, a build folder that holds a link to that one source folder and nothing else, and a
# library reaches another folder only by linking the library that publishes it. An include of a
# folder a library may not see then fails to compile. tests/layers checks the includes as text.
function(tolvane_publish_folder target folder)
  string(REPLACE / _ view_name ${folder})
  set(view ${PROJECT_BINARY_DIR}/include_views/${view_name})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${view})
endfunction()
