// The platform's narrow string: bytes without an encoding of their own (UTF-8 on this
// platform), held by value. A thin layer over std::string with the operations callers use.
// Every operation that needs memory throws CMemoryException when there is none, as the rest of
// the platform does, never std::bad_alloc.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/memory.h"

class CString {
 public:
  CString() = default;
  CString(const char* text)  // NOLINT: implicit by design
      : m_text(Allocating([text] { return std::string(text != nullptr ? text : ""); })) {}
  CString(const char* bytes, int length)
      : m_text(Allocating([=] { return std::string(bytes, static_cast<size_t>(length)); })) {}
  CString(std::string text) : m_text(std::move(text)) {}  // NOLINT: implicit by design
  CString(const CString& other) : m_text(Allocating([&other] { return other.m_text; })) {}
  CString(CString&& other) noexcept = default;
  CString& operator=(const CString& other) {
    if (this != &other) m_text = Allocating([&other] { return other.m_text; });
    return *this;
  }
  CString& operator=(CString&& other) noexcept = default;
  ~CString() = default;

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  operator const char*() const { return m_text.c_str(); }  // NOLINT: implicit by design
  const std::string& str() const { return m_text; }
  char GetAt(int index) const { return m_text[static_cast<size_t>(index)]; }

  // Index of the first `ch` at or after start, -1 when there is none (or start is negative).
  int Find(char ch, int start = 0) const {
    return start < 0 ? -1 : Index(m_text.find(ch, static_cast<size_t>(start)));
  }
  // Index of the last `ch`, -1 when there is none.
  int ReverseFind(char ch) const { return Index(m_text.rfind(ch)); }
  // The first count bytes (all when count exceeds the length, none when it is negative).
  CString Left(int count) const {
    if (count <= 0) return CString();
    return CString(Allocating([&] { return m_text.substr(0, static_cast<size_t>(count)); }));
  }
  // The bytes from first to the end (empty when first is at or past the end; a negative first
  // counts as 0).
  CString Mid(int first) const {
    if (first < 0) first = 0;
    if (first >= GetLength()) return CString();
    return CString(Allocating([&] { return m_text.substr(static_cast<size_t>(first)); }));
  }

  CString& operator+=(const CString& other) {
    m_text = Allocating([&] { return m_text + other.m_text; });
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) {
    return Allocating([&] { return a.m_text + b.m_text; });
  }
  friend CString operator+(const CString& a, const char* b) {
    return Allocating([&] { return a.m_text + b; });
  }
  friend CString operator+(const char* a, const CString& b) {
    return Allocating([&] { return a + b.m_text; });
  }
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char* b) { return a.m_text == b; }

 private:
  template <typename Make>
  static std::string Allocating(Make make) {
    return WithMemoryException(make);
  }
  static int Index(size_t position) {
    return position == std::string::npos ? -1 : static_cast<int>(position);
  }

  std::string m_text;
};
