# The command suite's files, one list for the Linux and the Windows builds: those that build on
# both systems, and those that build on POSIX calls (modes, links, descriptors, fork), whose
# cases the Win32 suite (tests/win32) holds for the Win32 backend.
set(app_test_sources
  archive_naming_test.cpp
  archive_walk_reads_test.cpp
  failure_message_test.cpp
  progress_line_test.cpp)
set(app_test_posix_sources
  archive_walk_commands_test.cpp
  command_fixtures.cpp
  command_line_named_failure_test.cpp
  command_line_progress_test.cpp
  command_line_terminal_test.cpp
  command_line_test.cpp
  concurrent_zip_test.cpp
  extract_all_command_test.cpp
  folder_swap.cpp
  no_clobber_test.cpp
  planted_name_test.cpp
  replacement_file_test.cpp
  swapped_command_folder_test.cpp
  swapped_folder_test.cpp
  swapped_temporary_test.cpp
  unnamed_replacement_test.cpp
  unzip_command_test.cpp
  unzip_target_test.cpp
  zip_command_test.cpp)
