// Fails the Nth call of one kind of file operation, on any file, through the platform's fault
// seam, and remembers on which path it failed: fault loops over a whole command compare that
// path with the one its exception names.
#pragma once

#include <ostream>
#include <string>

#include "platform/core/fault_injection.h"

class OperationFault {
 public:
  // While the object lives, the failingCall-th call (counting from 1) of operation fails with
  // error; every other call runs. Installs the hook, and restores the previous one when done.
  OperationFault(FileOperation operation, int failingCall, int error);
  ~OperationFault();
  OperationFault(const OperationFault&) = delete;
  OperationFault& operator=(const OperationFault&) = delete;

  // TRUE once the failing call came; FALSE means the command ran through untouched.
  bool Fired() const;
  // The path of the failing call ("" for a file without a name).
  const std::string& FailedPath() const;
};

// The operation's name, for messages.
const char* OperationName(FileOperation operation);
// Prints the name where GoogleTest shows a test's parameters.
void PrintTo(FileOperation operation, std::ostream* out);
