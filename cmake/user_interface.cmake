# TOLVANE_UI chooses the user interface built beside the command line: qt, the dialog on Qt 6
# Widgets, loaded as a module; win32, the dialog on Win32 itself, in the Windows program; none,
# the command line alone, which needs no toolkit at all. Only the folders of the chosen
# interface are added, and only they look for its toolkit.
if(WIN32)
  set(tolvane_ui_choices win32 none)
  set(tolvane_ui_default win32)
else()
  set(tolvane_ui_choices qt none)
  set(tolvane_ui_default qt)
endif()
set(TOLVANE_UI ${tolvane_ui_default} CACHE STRING
    "User interface beside the command line: ${tolvane_ui_choices}")
set_property(CACHE TOLVANE_UI PROPERTY STRINGS ${tolvane_ui_choices})
if(NOT TOLVANE_UI IN_LIST tolvane_ui_choices)
  message(FATAL_ERROR "TOLVANE_UI is '${TOLVANE_UI}'; it is one of: ${tolvane_ui_choices}")
endif()
