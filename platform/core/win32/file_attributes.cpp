// The attribute word as the file system keeps it.
#include "platform/core/file_attributes.h"

#include "platform/core/fault_injection.h"
#include "platform/core/win32/attribute_word.h"
#include "platform/win32/names_below.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

constexpr uint32_t kUnixOwnerWrite = 0200;

// An injected fault leaves its error behind as a real failure would.
bool Injected(FileOperation operation, const char* path) {
  const int fault = InjectedFileFault(operation, path);
  if (fault != 0) SetLastError(static_cast<DWORD>(fault));
  return fault != 0;
}

}  // namespace

uint32_t GetFileAttributes(const char* path) {
  if (Injected(FileOperation::status, path)) return kInvalidFileAttributes;
  return GetFileAttributesW(SystemPath(path).c_str());
}

uint32_t SystemAttributesFor(uint32_t attributes) {
  uint32_t word = attributes & kSettableAttributes;
  // An archive made on Unix keeps the file's mode in the high half, whatever file type it
  // names; the owner's write bit is what read-only means there.
  const uint32_t unixMode = attributes >> 16;
  if (unixMode != 0 && (unixMode & kUnixOwnerWrite) == 0) {
    word |= FILE_ATTRIBUTE_READONLY;
  }
  return word == 0 ? FILE_ATTRIBUTE_NORMAL : word;
}

DWORD GiveAttributeWord(HANDLE file, DWORD word) {
  // As for a path below: the other bits first, read-only after them.
  const DWORD writable = word & ~FILE_ATTRIBUTE_READONLY;
  if (writable != word && writable != 0) {
    const DWORD fault = SetAttributesByHandle(file, writable);
    if (fault != 0) return fault;
  }
  return SetAttributesByHandle(file, word);
}

bool SetFileAttributes(const char* path, uint32_t attributes) {
  if (Injected(FileOperation::setStatus, path)) return false;
  const uint32_t word = SystemAttributesFor(attributes);
  const std::wstring systemPath = SystemPath(path);
  const DWORD current = GetFileAttributesW(systemPath.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return false;
  // A file that has the word already is left alone.
  if ((current & (kSettableAttributes | FILE_ATTRIBUTE_NORMAL)) == word) return true;
  // Some file systems keep the other bits only while the file may be written (Wine, for a user
  // who is not an administrator, loses "hidden" and "system" given with "read-only"): they are
  // given first, and read-only after them.
  const DWORD writable = word & ~FILE_ATTRIBUTE_READONLY;
  if (writable != word && writable != 0 && !SetFileAttributesW(systemPath.c_str(), writable)) {
    return false;
  }
  return SetFileAttributesW(systemPath.c_str(), word) != FALSE;
}
