// A folder swapped for a symbolic link at one file operation of a command, through the
// platform's fault seam, as a hostile user who may write the folder above it would swap it.
#pragma once

#include <functional>
#include <string>

struct FolderSwap {
  std::string folder;     // moved to folder + ".moved" when the swap comes
  std::string elsewhere;  // where the link that takes folder's name leads
  std::string within{};   // only operations on paths that begin with it count (empty: all)
  int step = 0;           // the counted operation before which the swap comes, from 1; 0: never
  int steps = 0;          // the operations counted
  bool swapped = false;   // TRUE once the folder was moved and the link made
};

// Runs action with plan's swap armed (action catches what it throws) and answers how the swap
// ended: how many operations were counted, and whether the swap came.
FolderSwap RunSwappingFolder(const FolderSwap& plan, const std::function<void()>& action);
