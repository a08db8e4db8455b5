// CReplaceQuestion: what a command asks before it replaces a file that exists already, so that
// nothing is replaced unasked on the command line and from the desktop. The dialog gives none
// and replaces.
#pragma once

#include "platform/core/narrow_string.h"

class CReplaceQuestion {
 public:
  virtual ~CReplaceQuestion() = default;

  // Answers TRUE when the existing file at path (named as the user gave it, or relative to the
  // archive the user gave) may be replaced. Raises what showing the question raises.
  virtual bool MayReplace(const CString& path) = 0;
};
