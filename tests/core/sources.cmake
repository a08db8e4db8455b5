# The core suite's files, one list for the Linux and the Windows builds: those that build on
# both systems, and those that build on POSIX calls (modes, links, descriptors), whose cases the
# Win32 suite (tests/win32) holds for the Win32 backend.
set(core_test_sources
  calendar_time_test.cpp
  exception_test.cpp
  fault_injection_test.cpp
  file_buffer_test.cpp
  file_read_ahead_test.cpp
  memory_test.cpp
  narrow_string_test.cpp
  ptr_list_test.cpp
  rename_keep_existing_test.cpp
  runtime_class_test.cpp
  temporary_file_test.cpp)
set(core_test_posix_sources
  file_attributes_test.cpp
  file_exception_test.cpp
  file_handle_test.cpp
  file_open_test.cpp
  file_read_error_test.cpp
  file_status_test.cpp
  file_write_buffer_test.cpp
  folder_test.cpp
  path_kind_test.cpp
  path_test.cpp
  printable_text_test.cpp)
