// Opens, queries and renames relative to a folder's handle, through ntdll.
#include "platform/win32/names_below.h"

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/win32/wide_text.h"

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE folder, HANDLE event, PVOID routine,
                                               PVOID context, PIO_STATUS_BLOCK io, PVOID buffer,
                                               ULONG length, FILE_INFORMATION_CLASS kind,
                                               BOOLEAN single, PUNICODE_STRING pattern,
                                               BOOLEAN restart);

namespace {

// The information classes these calls use, by the numbers the system gives them.
constexpr auto kFileRename = static_cast<FILE_INFORMATION_CLASS>(10);
constexpr auto kFileDisposition = static_cast<FILE_INFORMATION_CLASS>(13);
constexpr auto kFileBasic = static_cast<FILE_INFORMATION_CLASS>(4);
constexpr auto kFileDirectory = static_cast<FILE_INFORMATION_CLASS>(1);
// A listing that has no record of the name asked for.
constexpr NTSTATUS kNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

// A UNICODE_STRING counts bytes in 16 bits.
constexpr size_t kLongestName = 32767;

DWORD ErrorOf(NTSTATUS status) { return status == 0 ? 0 : RtlNtStatusToDosError(status); }

// The name as the native calls take it: '\' alone separates.
std::wstring NativeName(const std::wstring& name) {
  std::wstring native = name;
  std::replace(native.begin(), native.end(), L'/', L'\\');
  return native;
}

// Fills attributes to name text inside folder, which both must outlive.
bool Describe(HANDLE folder, std::wstring& text, UNICODE_STRING& unicode,
              OBJECT_ATTRIBUTES& attributes) {
  if (text.empty() || text.size() > kLongestName) return false;
  unicode.Buffer = text.data();
  unicode.Length = unicode.MaximumLength = static_cast<USHORT>(text.size() * sizeof(wchar_t));
  InitializeObjectAttributes(&attributes, &unicode, OBJ_CASE_INSENSITIVE, folder, nullptr);
  return true;
}

}  // namespace

std::wstring NativePath(const char* fullPath) {
  const std::wstring wide = NativeName(WideFromUtf8(fullPath));
  if (wide.starts_with(L"\\\\?\\")) return L"\\??\\" + wide.substr(4);
  if (wide.starts_with(L"\\\\")) return L"\\??\\UNC\\" + wide.substr(2);
  return L"\\??\\" + wide;
}

DWORD OpenBelow(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG share,
                ULONG disposition, ULONG options, HANDLE* handle) {
  *handle = INVALID_HANDLE_VALUE;
  std::wstring text = NativeName(name);
  UNICODE_STRING unicode{};
  OBJECT_ATTRIBUTES attributes{};
  if (!Describe(folder, text, unicode, attributes)) return ERROR_INVALID_NAME;
  IO_STATUS_BLOCK io{};
  HANDLE opened = nullptr;
  const NTSTATUS status = NtCreateFile(
      &opened, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
      disposition, options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  if (status != 0) return ErrorOf(status);
  *handle = opened;
  return 0;
}

DWORD AttributesBelow(HANDLE folder, const std::wstring& name, DWORD* attributes) {
  const std::wstring text = NativeName(name);
  const size_t separator = text.find_last_of(L'\\');
  std::wstring leaf = separator == std::wstring::npos ? text : text.substr(separator + 1);
  if (leaf.empty() || leaf.size() > kLongestName ||
      leaf.find_first_of(L"*?<>\"") != std::wstring::npos) {
    return ERROR_INVALID_NAME;
  }
  // The folder's record of a name is read through a handle of its own: a listing keeps the
  // pattern its first call gave it. Asking the record, not the file, is what tells a link
  // under Wine, which opens a link's target even when asked for the link.
  HANDLE listing = INVALID_HANDLE_VALUE;
  const std::wstring parent = separator == std::wstring::npos ? L"" : text.substr(0, separator);
  UNICODE_STRING unicode{};
  OBJECT_ATTRIBUTES object{};
  std::wstring parentText = parent;
  unicode.Buffer = parentText.data();
  unicode.Length = unicode.MaximumLength = static_cast<USHORT>(parentText.size() * sizeof(wchar_t));
  InitializeObjectAttributes(&object, &unicode, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK io{};
  NTSTATUS status = NtCreateFile(
      &listing, FILE_LIST_DIRECTORY | SYNCHRONIZE, &object, &io, nullptr, 0,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
      FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  if (status != 0) return ErrorOf(status);
  UNICODE_STRING pattern{};
  pattern.Buffer = leaf.data();
  pattern.Length = pattern.MaximumLength = static_cast<USHORT>(leaf.size() * sizeof(wchar_t));
  // Room for one record with the longest name.
  std::vector<uint64_t> buffer((sizeof(FILE_DIRECTORY_INFORMATION) + kLongestName * 2) / 8 + 1);
  status = NtQueryDirectoryFile(listing, nullptr, nullptr, nullptr, &io, buffer.data(),
                                static_cast<ULONG>(buffer.size() * sizeof(uint64_t)),
                                kFileDirectory, TRUE, &pattern, TRUE);
  CloseHandle(listing);
  if (status == kNoSuchFile) return ERROR_FILE_NOT_FOUND;
  if (status != 0) return ErrorOf(status);
  const auto* record = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(buffer.data());
  *attributes = record->FileAttributes;
  return 0;
}

DWORD RenameByHandle(HANDLE file, HANDLE folder, const std::wstring& name, bool replace) {
  const std::wstring text = NativeName(name);
  if (text.empty() || text.size() > kLongestName) return ERROR_INVALID_NAME;
  const size_t nameBytes = text.size() * sizeof(wchar_t);
  // The record ends with the name; the buffer is 8-byte aligned as the record must be.
  std::vector<uint64_t> buffer(
      (offsetof(FILE_RENAME_INFORMATION, FileName) + nameBytes) / sizeof(uint64_t) + 1);
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  rename->ReplaceIfExists = replace ? TRUE : FALSE;
  rename->RootDirectory = folder;
  rename->FileNameLength = static_cast<ULONG>(nameBytes);
  std::memcpy(rename->FileName, text.data(), nameBytes);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = NtSetInformationFile(
      file, &io, rename,
      static_cast<ULONG>(offsetof(FILE_RENAME_INFORMATION, FileName) + nameBytes), kFileRename);
  return ErrorOf(status);
}

DWORD MarkForRemoval(HANDLE file, bool remove) {
  BOOLEAN disposition = remove ? TRUE : FALSE;
  IO_STATUS_BLOCK io{};
  return ErrorOf(
      NtSetInformationFile(file, &io, &disposition, sizeof disposition, kFileDisposition));
}

DWORD SetAttributesByHandle(HANDLE file, DWORD attributes) {
  // Times of 0 leave the file's times as they are.
  FILE_BASIC_INFORMATION information{};
  information.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  IO_STATUS_BLOCK io{};
  return ErrorOf(NtSetInformationFile(file, &io, &information, sizeof information, kFileBasic));
}

bool IdentityOf(HANDLE file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return false;
  identity->volume = information.dwVolumeSerialNumber;
  identity->index =
      static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  identity->names = information.nNumberOfLinks;
  identity->attributes = information.dwFileAttributes;
  return true;
}
