// How a command run ended, recorded without throwing: the reliability tests compare it with
// the exception the failure must raise.
#pragma once

#include <new>
#include <string>

#include "archive/zip_exception.h"
#include "platform/core/exception.h"
#include "platform/core/file_exception.h"

// The strings are reserved up front, so that recording an exception allocates nothing while
// allocations are being counted.
struct RunOutcome {
  enum Kind { succeeded, fileError, memoryError, badAlloc, zipError, otherError };

  RunOutcome() { fileName.reserve(4096); }
  Kind kind = succeeded;
  int cause = 0;
  long osError = 0;
  std::string fileName;
};

// "success", "CFileException", ... for messages.
const char* KindName(RunOutcome::Kind kind);

// Runs action and records in outcome how it ended; deletes what it caught. memoryError is
// CMemoryException, badAlloc a std::bad_alloc from a C++ object that could not be made.
template <typename Action>
void RecordOutcome(Action&& action, RunOutcome& outcome) {
  outcome.kind = RunOutcome::succeeded;
  outcome.cause = 0;
  outcome.osError = 0;
  outcome.fileName.clear();
  try {
    action();
  } catch (CFileException* error) {
    outcome.kind = RunOutcome::fileError;
    outcome.cause = error->m_cause;
    outcome.osError = error->m_lOsError;
    outcome.fileName.assign(error->m_strFileName.str());
    error->Delete();
  } catch (CMemoryException* error) {
    outcome.kind = RunOutcome::memoryError;
    error->Delete();
  } catch (CZipException* error) {
    outcome.kind = RunOutcome::zipError;
    outcome.cause = error->m_iCause;
    outcome.fileName.assign(error->m_strFileName.str());
    error->Delete();
  } catch (CException* error) {
    outcome.kind = RunOutcome::otherError;
    error->Delete();
  } catch (const std::bad_alloc&) {
    outcome.kind = RunOutcome::badAlloc;
  } catch (...) {
    outcome.kind = RunOutcome::otherError;
  }
}
