# The archive suite's files, one list for the Linux and the Windows builds: every file of the
# suite builds and runs on both systems.
set(archive_test_sources
  dos_time_test.cpp
  entry_info_test.cpp
  entry_name_test.cpp
  extra_field_time_test.cpp
  parallel_deflate_test.cpp
  unicode_path_field_test.cpp
  utf8_text_test.cpp
  zip64_central_field_test.cpp
  zip64_overflow_test.cpp
  zip64_trailer_test.cpp
  zip_trailer_test.cpp
  zip_central_dir_buffer_test.cpp
  zip_exception_test.cpp
  zip_file_base_test.cpp
  zip_reader_entry_test.cpp
  zip_reader_open_test.cpp
  zip_reader_time_test.cpp
  zip_reader_walk_test.cpp
  zip_writer_faults_test.cpp
  zip_writer_limits_test.cpp
  zip_writer_test.cpp)
