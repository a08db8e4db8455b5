// The DOS attribute word of a POSIX file mode and the permissions an attribute word gives, for
// the POSIX backend.
#pragma once

#include <sys/types.h>

#include <cstdint>

// 0x10 for a folder, 0x20 for any other file, plus 0x01 when the owner may not write.
uint32_t AttributesFromMode(mode_t mode);

// The permission bits a file gets from an attribute word, starting from the permissions start
// and with umask the process's umask. When the high 16 bits hold a Unix mode, its permission
// bits (0777 only) less the umask replace start, whatever file type its type bits name; without
// one (0, or type bits that name no type), a word without 0x01 gives the owner write permission.
// 0x01 then removes every write permission. setuid, setgid and sticky bits never come out.
uint32_t PermissionsFor(uint32_t attributes, uint32_t start, uint32_t umask);
