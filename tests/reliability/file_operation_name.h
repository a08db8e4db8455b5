// Names of the platform's file operations, for messages and test parameters.
#pragma once

#include <ostream>

#include "platform/core/fault_injection.h"

// The operation's name, for messages.
const char* OperationName(FileOperation operation);
// Prints the name where GoogleTest shows a test's parameters.
void PrintTo(FileOperation operation, std::ostream* out);
