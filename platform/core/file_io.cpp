// CFile's reading, writing, positioning and closing over its FileBuffer, and the report of a
// failed Open: the same on every system, whose backend supplies the raw calls, the seek and the
// close of the system's handle.
#include <utility>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"

CFile::~CFile() { Abort(); }

void CFile::StoreOpenFailure(CFileException* error, long errorNumber, const char* path) {
  if (error == nullptr) return;
  error->m_cause = CFileException::CauseFromOsError(errorNumber, path);
  error->m_lOsError = errorNumber;
  error->m_strFileName = path;
}

void CFile::Opened(Handle handle, CString fullPath) {
  m_hFile = handle;
  m_strFilePath = std::move(fullPath);
  m_openedLength = kNoLength;
  m_buffer.Release();
}

void CFile::TakeOver(CFile& other) {
  if (&other == this) return;
  // Everything that can fail comes first, while both files are as they were: other's system
  // position goes back to its logical one behind a read-ahead block.
  other.Flush();
  other.m_buffer.LeaveBlock(other);
  const uint64_t position = other.m_buffer.Position();
  Abort();
  m_hFile = std::exchange(other.m_hFile, hFileNull);
  m_strFilePath = std::move(other.m_strFilePath);
  other.m_strFilePath = CString();
  m_openedLength = std::exchange(other.m_openedLength, kNoLength);
  other.m_buffer.Release();
  m_buffer.Release();
  m_buffer.MovedTo(position);
}

void CFile::Fail(int error) const { CFileException::ThrowOsError(error, m_strFilePath); }

void CFile::Flush() { HandOn(); }

unsigned CFile::Read(void* buffer, unsigned count) {
  m_openedLength = kNoLength;
  Flush();
  const int fault = InjectedFileFault(FileOperation::read, m_strFilePath);
  if (fault != 0) Fail(fault);
  if (m_hFile == hFileNull) Fail(kNotOpenError);
  return static_cast<unsigned>(m_buffer.Read(*this, static_cast<char*>(buffer), count));
}

void CFile::Write(const void* buffer, unsigned count) {
  m_openedLength = kNoLength;
  // Checked here because gathered bytes would otherwise wait for a file that never comes.
  if (m_hFile == hFileNull) Fail(kNotOpenError);
  m_buffer.Write(*this, static_cast<const char*>(buffer), count);
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from) {
  m_openedLength = kNoLength;
  const int fault = InjectedFileFault(FileOperation::seek, m_strFilePath);
  if (fault != 0) Fail(fault);
  // A move among the gathered bytes keeps them: what is written there overwrites them.
  if (from != end && m_buffer.MoveInsideBlock(offset, from == current)) {
    return m_buffer.Position();
  }
  Flush();
  m_buffer.LeaveBlock(*this);
  m_buffer.MovedTo(SeekSystem(offset, from));
  return m_buffer.Position();
}

uint64_t CFile::GetPosition() const {
  const int fault = InjectedFileFault(FileOperation::position, m_strFilePath);
  if (fault != 0) Fail(fault);
  if (m_hFile == hFileNull) Fail(kNotOpenError);
  return m_buffer.Position();
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  int fault = 0;
  try {
    Flush();
  } catch (CFileException* error) {
    fault = static_cast<int>(error->m_lOsError);
    error->Delete();
  }
  if (fault == 0) fault = InjectedFileFault(FileOperation::close, m_strFilePath);
  const int closeError = CloseSystem();
  if (fault == 0) fault = closeError;
  // Nothing may fail between closing the handle and forgetting it: the path is moved.
  m_hFile = hFileNull;
  m_openedLength = kNoLength;
  const CString path = std::move(m_strFilePath);
  m_strFilePath = CString();
  m_buffer.Release();
  if (fault != 0) CFileException::ThrowOsError(fault, path);
}

void CFile::Abort() {
  if (m_hFile == hFileNull) return;
  // Best effort: what was written before the failure stays in the file, as callers expect
  // of a file that is closed on the way out of an error. The first error ends the attempt.
  m_buffer.HandOnWhatGoes(*this);
  CloseSystem();
  m_hFile = hFileNull;
  m_openedLength = kNoLength;
  m_strFilePath = CString();
  m_buffer.Release();
}
