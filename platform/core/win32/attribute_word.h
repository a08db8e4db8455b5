// The Win32 attribute bits an attribute word gives, for the Win32 backend.
#pragma once

#include <cstdint>

#include "platform/win32/windows_api.h"

// The bits SetFileAttributesW takes; the others (folder, compressed, reparse point...) say
// what a file is and cannot be given to it.
inline constexpr uint32_t kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The settable bits of attributes, plus read-only when its high 16 bits hold a Unix mode (of
// whatever file type) without the owner's write permission; FILE_ATTRIBUTE_NORMAL when that
// leaves none.
uint32_t SystemAttributesFor(uint32_t attributes);

// Gives the file open at file (with the right to write its attributes) the word of
// SystemAttributesFor, the other bits before read-only. Answers 0 or the Win32 error code.
DWORD GiveAttributeWord(HANDLE file, DWORD word);
