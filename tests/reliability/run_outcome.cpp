// Names of the ways a run can end.
#include "tests/reliability/run_outcome.h"

// Maps each way a run can end to the text shown in failed assertions, with a question mark for
// values outside the enumeration.
const char* KindName(RunOutcome::Kind kind) {
  switch (kind) {
    case RunOutcome::succeeded:
      return "success";
    case RunOutcome::fileError:
      return "CFileException";
    case RunOutcome::memoryError:
      return "CMemoryException";
    case RunOutcome::badAlloc:
      return "std::bad_alloc";
    case RunOutcome::zipError:
      return "CZipException";
    case RunOutcome::otherError:
      return "another exception";
  }
  return "?";
}
