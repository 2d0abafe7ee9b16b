# The element tables, one group each, in the order the generators read them. Both the element
# editor bases (src/schema) and the read-only editors (src/editors) are made from this one list.
set(LUMORA_SCHEMA_GROUPS
  external
  commands
  program_chains
  streams
  tracks
  session_files
  button_actions
  view_state
  root
  volume
  automation
  video_manager
  language_units
  audio_manager
  title_sets
  image_script
  image_entries
  menu_session)

set(LUMORA_SCHEMA_TABLES "")
foreach(group IN LISTS LUMORA_SCHEMA_GROUPS)
  list(APPEND LUMORA_SCHEMA_TABLES ${CMAKE_CURRENT_LIST_DIR}/${group}.schema)
endforeach()
