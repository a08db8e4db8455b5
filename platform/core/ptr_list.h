// A doubly linked list of untyped pointers whose nodes come from blocks of a fixed number of
// nodes, so that a short list costs one allocation for many appends.
#pragma once

#include <cstddef>

#include "platform/core/position.h"

struct CPtrListNode;

class CPtrList {
 public:
  // blockSize: nodes per allocated block (at least 1).
  explicit CPtrList(int blockSize = 10);
  ~CPtrList();
  CPtrList(const CPtrList&) = delete;
  CPtrList& operator=(const CPtrList&) = delete;

  bool IsEmpty() const { return m_count == 0; }
  int GetCount() const { return m_count; }

  // Appends value; returns its position. Throws CMemoryException when no node block can be had.
  POSITION AddTail(void* value);
  // Position of the first node after start (from the head when start is null) that holds value;
  // null when there is none.
  POSITION Find(void* value, POSITION start = nullptr) const;
  // Removes the node at position, which must be valid.
  void RemoveAt(POSITION position);
  POSITION GetHeadPosition() const;
  // The value at position; position moves to the next node (null after the tail).
  void* GetNext(POSITION& position) const;
  // Removes every node and releases every block.
  void RemoveAll();

 private:
  CPtrListNode* NewNode();

  CPtrListNode* m_head = nullptr;
  CPtrListNode* m_tail = nullptr;
  CPtrListNode* m_free = nullptr;
  struct Block;
  Block* m_blocks = nullptr;
  int m_count = 0;
  int m_blockSize;
};
