// Reads ZIP records back from the bytes of an archive, little-endian field by field, so tests
// can check what a writer put into each field without trusting the library's own reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/record_builder.h"

// The count bytes at offset as a little-endian value. Throws std::out_of_range when they do
// not all lie inside bytes.
uint64_t ReadLittleEndian(const std::string& bytes, size_t offset, int count);

// The local file header at offset with its name and extra field (comment and the central-only
// fields stay empty and 0). next receives the offset of the byte behind the extra field.
// Throws std::runtime_error when the signature is not the local header's.
EntryRecord ReadLocalHeader(const std::string& bytes, size_t offset, size_t* next = nullptr);
// The central directory file header at offset with name, extra field and comment; next
// receives the offset behind the comment. Throws std::runtime_error on a wrong signature.
EntryRecord ReadCentralHeader(const std::string& bytes, size_t offset, size_t* next = nullptr);
// The end of central directory record at offset with its comment. Throws std::runtime_error
// on a wrong signature.
EndRecordFields ReadEndRecord(const std::string& bytes, size_t offset);

// An archive as its last end record describes it.
struct ArchiveRecords {
  size_t endOffset = 0;  // where the end record starts
  EndRecordFields end;
  std::vector<EntryRecord> central;  // the central headers, in directory order
};

// Finds the last end record (the one whose comment reaches exactly to the end of bytes) and
// reads the central directory it points at. Throws std::runtime_error when there is none.
ArchiveRecords ReadArchiveRecords(const std::string& bytes);

// The data of the entry whose local header is at offset: the compressed bytes behind its
// header, as many as its compressed size says.
std::string EntryData(const std::string& bytes, const EntryRecord& central);

// Inflates a raw deflate stream (no zlib header or trailer) completely. Throws
// std::runtime_error when the stream is damaged or does not end exactly at the end of bytes.
std::string RawInflate(const std::string& compressed);
