// Runs an action and reports the CFileException it threw, if any, after deleting it.
#pragma once

#include <string>

#include "platform/core/file_exception.h"
#include "tests/support/caught_error.h"

// What a CFileException said; the defaults stand for "nothing thrown" (no cause is -1).
struct CaughtFileError {
  bool thrown = false;
  int cause = -1;
  long osError = 0;
  std::string fileName;
  std::string message;

  static CaughtFileError Of(const CFileException& error) {
    return {true, error.m_cause, error.m_lOsError, error.m_strFileName.str(), error.ErrorMessage()};
  }
};

template <typename Action>
CaughtFileError CatchFileError(Action action) {
  return CatchError<CFileException, CaughtFileError>(action);
}
