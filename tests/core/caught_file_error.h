// Runs an action and reports the CFileException it threw, if any, after deleting it.
#pragma once

#include <string>

#include "platform/core/file_exception.h"

struct CaughtFileError {
  bool thrown = false;
  int cause = -1;
  long osError = 0;
  std::string fileName;
  std::string message;
};

template <typename Action>
CaughtFileError CatchFileError(Action action) {
  CaughtFileError caught;
  try {
    action();
  } catch (CFileException* error) {
    caught = {true, error->m_cause, error->m_lOsError, error->m_strFileName.str(),
              error->ErrorMessage()};
    error->Delete();
  }
  return caught;
}
