// The dispatch wrapper: catches what escapes a handler and has it reported.
#include "platform/ui/call_wnd_proc.h"

#include <new>

#include "platform/core/exception.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

namespace {

void Report(CException* exception, UINT message) {
  if (CWinApp* app = AfxGetApp(); app != nullptr) {
    app->ProcessWndProcException(exception, message);
  } else {
    detail::ReportException(exception);
  }
}

}  // namespace

LRESULT AfxCallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return wnd->WindowProc(message, wParam, lParam);
  } catch (CException* exception) {
    Report(exception, message);
    exception->Delete();
  } catch (const std::bad_alloc&) {
    // Reported as the platform's own out-of-memory exception, which is never freed.
    CMemoryException outOfMemory;
    Report(&outOfMemory, message);
  } catch (...) {
    // An exception of no known kind has no text: it is reported as an internal error.
    CException unknown(false);
    Report(&unknown, message);
  }
  return 0;
}
