// CException and CMemoryException.
#include "platform/core/exception.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_RUNTIME_CLASS(CException, CObject)
IMPLEMENT_RUNTIME_CLASS(CMemoryException, CException)

void* CException::operator new(size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) ThrowMemoryException();
  return block;
}

void CException::operator delete(void* block) noexcept { std::free(block); }

void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

bool CException::GetErrorMessage(char* buffer, unsigned maxChars, unsigned* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  if (buffer != nullptr && maxChars > 0) buffer[0] = '\0';
  return false;
}

std::string CException::ErrorMessage() const {
  char text[8192];  // room for a message around a path of PATH_MAX bytes
  return GetErrorMessage(text, sizeof text) ? std::string(text) : std::string();
}

void CopyErrorMessage(const std::string& message, char* buffer, unsigned maxChars) {
  if (buffer == nullptr || maxChars == 0) return;
  const size_t n = std::min<size_t>(message.size(), maxChars - 1);
  std::memcpy(buffer, message.data(), n);
  buffer[n] = '\0';
}

bool CMemoryException::GetErrorMessage(char* buffer, unsigned maxChars,
                                       unsigned* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  CopyErrorMessage("Out of memory.", buffer, maxChars);
  return true;
}

void ThrowMemoryException() {
  // Made on first use rather than as a namespace-scope object, so that an allocation failing
  // while other files' static objects are built still throws a fully built exception.
  static CMemoryException instance;
  throw &instance;
}
