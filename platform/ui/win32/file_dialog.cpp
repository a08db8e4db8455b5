// The open-file dialog on GetOpenFileNameW, in its Explorer form, with a result buffer far
// larger than the classic 260 characters, which a multiple selection of a few long names
// overflows: no selection is lost for want of room.
#include "platform/ui/file_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "platform/ui/wnd.h"
#include "platform/win32/wide_text.h"

namespace {

// Characters: room for hundreds of long names at once. A selection that needs more runs the
// dialog again with a larger buffer, up to the largest.
constexpr size_t kFirstBufferSize = 65536;
constexpr size_t kLargestBufferSize = size_t{1} << 24;

// folder and name joined as the selection lists them, with one separator between.
std::string JoinPath(const std::wstring& folder, const wchar_t* name) {
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return Utf8FromWide((path + name).c_str());
}

}  // namespace

int CFileDialog::DoModal() {
  m_selection.clear();
  if (!m_bOpenFileDialog) return IDCANCEL;
  const std::wstring defaultExtension = WideFromUtf8(m_strDefExt);
  std::vector<wchar_t> buffer(kFirstBufferSize, L'\0');
  std::wstring first = WideFromUtf8(m_strFileName);
  for (;;) {
    std::fill(buffer.begin(), buffer.end(), L'\0');
    first.resize(std::min(first.size(), buffer.size() - 1));
    std::copy(first.begin(), first.end(), buffer.begin());
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = m_pParentWnd != nullptr && m_pParentWnd->m_hWnd != nullptr
                            ? m_pParentWnd->m_hWnd
                            : detail::ActiveOwner();
    request.lpstrFile = buffer.data();
    request.nMaxFile = static_cast<DWORD>(buffer.size());
    request.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    // Every caller gets the Explorer form, whose multiple selection is NUL-separated.
    request.Flags = m_dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    if (GetOpenFileNameW(&request)) break;
    // A buffer too small gets the size the selection needs (cut to 16 bits) in its first
    // characters, which a cancelled run leaves empty: the error itself may outlive its run.
    if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL || buffer[0] == L'\0' ||
        buffer.size() >= kLargestBufferSize) {
      return IDCANCEL;
    }
    buffer.assign(buffer.size() * 4, L'\0');
  }
  const wchar_t* firstString = buffer.data();
  const wchar_t* next = firstString + wcslen(firstString) + 1;
  const bool multiple = (m_dwFlags & OFN_ALLOWMULTISELECT) != 0 && *next != L'\0';
  if (!multiple) {
    m_selection.emplace_back(Utf8FromWide(firstString));
  } else {
    // A folder, then each name after its own NUL, up to an empty name.
    const std::wstring folder = firstString;
    for (; *next != L'\0'; next += wcslen(next) + 1)
      m_selection.emplace_back(JoinPath(folder, next));
  }
  return m_selection.empty() || m_selection.front().path.IsEmpty() ? IDCANCEL : IDOK;
}
