// The records of a local or central extra field: each a 2-byte header ID, a 2-byte data length,
// then that many bytes of data.
#pragma once

#include <cstdint>

// One record's data inside an extra field.
struct ExtraRecord {
  const unsigned char* data = nullptr;
  uint32_t length = 0;
};

// Finds the first record with header ID id among the length bytes at field and answers TRUE
// with its data in *record; FALSE when there is none. A record whose data would reach past the
// field ends the search, since nothing behind it can be told from damage. Raises nothing.
bool FindExtraRecord(const unsigned char* field, uint32_t length, uint32_t id, ExtraRecord* record);
