// CPtrList: nodes are carved from blocks and recycled through a free list; blocks are released
// only when the list is emptied or destroyed.
#include "platform/core/ptr_list.h"

#include <cassert>
#include <new>

#include "platform/core/exception.h"

struct CPtrListNode : PositionMark {
  CPtrListNode* next;
  CPtrListNode* prev;
  void* value;
};

namespace {

// The node behind a position this list gave out: the list owns its nodes, so it may change
// the one a caller names.
CPtrListNode* NodeAt(POSITION position) {
  return const_cast<CPtrListNode*>(static_cast<const CPtrListNode*>(position));
}

}  // namespace

struct CPtrList::Block {
  Block* next;
  // The block's nodes follow this header in the same allocation.
  CPtrListNode* Nodes() { return reinterpret_cast<CPtrListNode*>(this + 1); }
};

CPtrList::CPtrList(int blockSize) : m_blockSize(blockSize < 1 ? 1 : blockSize) {}

CPtrList::~CPtrList() { RemoveAll(); }

CPtrListNode* CPtrList::NewNode() {
  if (m_free == nullptr) {
    const size_t bytes = sizeof(Block) + sizeof(CPtrListNode) * static_cast<size_t>(m_blockSize);
    void* memory = ::operator new(bytes, std::nothrow);
    if (memory == nullptr) ThrowMemoryException();
    Block* block = static_cast<Block*>(memory);
    block->next = m_blocks;
    m_blocks = block;
    for (int i = m_blockSize - 1; i >= 0; --i) {
      CPtrListNode* node = &block->Nodes()[i];
      node->next = m_free;
      m_free = node;
    }
  }
  CPtrListNode* node = m_free;
  m_free = node->next;
  return node;
}

POSITION CPtrList::AddTail(void* value) {
  CPtrListNode* node = NewNode();
  node->value = value;
  node->next = nullptr;
  node->prev = m_tail;
  if (m_tail != nullptr) {
    m_tail->next = node;
  } else {
    m_head = node;
  }
  m_tail = node;
  ++m_count;
  return node;
}

POSITION CPtrList::Find(void* value, POSITION start) const {
  for (CPtrListNode* node = start != nullptr ? NodeAt(start)->next : m_head; node != nullptr;
       node = node->next) {
    if (node->value == value) return node;
  }
  return nullptr;
}

void CPtrList::RemoveAt(POSITION at) {
  assert(at != nullptr && m_count > 0);
  CPtrListNode* position = NodeAt(at);
  if (position->prev != nullptr) {
    position->prev->next = position->next;
  } else {
    m_head = position->next;
  }
  if (position->next != nullptr) {
    position->next->prev = position->prev;
  } else {
    m_tail = position->prev;
  }
  position->next = m_free;
  m_free = position;
  --m_count;
}

POSITION CPtrList::GetHeadPosition() const { return m_head; }

void* CPtrList::GetNext(POSITION& position) const {
  const CPtrListNode* node = static_cast<const CPtrListNode*>(position);
  position = node->next;
  return node->value;
}

void CPtrList::RemoveAll() {
  while (m_blocks != nullptr) {
    Block* next = m_blocks->next;
    ::operator delete(m_blocks);
    m_blocks = next;
  }
  m_head = m_tail = m_free = nullptr;
  m_count = 0;
}
