// The DOS attribute word of a POSIX file mode, for the POSIX backend's queries.
#pragma once

#include <sys/types.h>

#include <cstdint>

// 0x10 for a folder, 0x20 for any other file, plus 0x01 when the owner may not write.
uint32_t AttributesFromMode(mode_t mode);
