// The exception family. Exceptions are thrown by pointer, created on the heap, and disposed of
// by whoever catches them through Delete(), which frees them only when they auto-delete.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/runtime_class.h"

class CException : public CObject {
  DECLARE_RUNTIME_CLASS(CException)

 public:
  // autoDelete: TRUE for exceptions made with new, which Delete() then frees.
  explicit CException(bool autoDelete = true) : m_bAutoDelete(autoDelete) {}

  // Exceptions are made with new where a failure is met, often because memory ran out: making
  // one throws CMemoryException, not std::bad_alloc, when there is no memory for it.
  static void* operator new(size_t size);
  static void operator delete(void* block) noexcept;

  // Disposes of a caught exception: frees it when it auto-deletes, else does nothing.
  void Delete();

  // Copies the exception's message, NUL-terminated and cut to maxChars - 1 bytes, into buffer.
  // Answers FALSE (and stores an empty text) when the exception has no message of its own;
  // the base class never has one. helpContext, when given, receives 0.
  virtual bool GetErrorMessage(char* buffer, unsigned maxChars,
                               unsigned* helpContext = nullptr) const;

  // The message of GetErrorMessage as a string; empty when there is none.
  std::string ErrorMessage() const;

 protected:
  bool m_bAutoDelete;
};

// Memory ran out. There is one instance, made before any allocation can fail; it does not
// auto-delete, so throwing it never needs memory and Delete() leaves it alone.
class CMemoryException : public CException {
  DECLARE_RUNTIME_CLASS(CMemoryException)

 public:
  CMemoryException() : CException(false) {}
  // "Out of memory."
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;
};

// Stores message into buffer as GetErrorMessage does: NUL-terminated, cut to maxChars - 1 bytes.
void CopyErrorMessage(const std::string& message, char* buffer, unsigned maxChars);

// Throws the one CMemoryException by pointer.
[[noreturn]] void ThrowMemoryException();
