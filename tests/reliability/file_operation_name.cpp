// Names of the platform's file operations.
#include "tests/reliability/file_operation_name.h"

// Without a default label, compilers can warn when a new enumerator has no case. The names become
// part of GoogleTest test names, so they must keep to letters, digits and underscores.
const char* OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::open:
      return "open";
    case FileOperation::read:
      return "read";
    case FileOperation::write:
      return "write";
    case FileOperation::seek:
      return "seek";
    case FileOperation::position:
      return "position";
    case FileOperation::length:
      return "length";
    case FileOperation::close:
      return "close";
    case FileOperation::rename:
      return "rename";
    case FileOperation::remove:
      return "remove";
    case FileOperation::status:
      return "status";
    case FileOperation::setStatus:
      return "setStatus";
    case FileOperation::sync:
      return "sync";
    case FileOperation::createFolder:
      return "createFolder";
    case FileOperation::createUnnamed:
      return "createUnnamed";
    case FileOperation::link:
      return "link";
  }
  // Reached only by a value that matches no case above.
  return "?";
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// FileOperation.
void PrintTo(FileOperation operation, std::ostream* out) { *out << OperationName(operation); }
