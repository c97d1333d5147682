#include "platform/heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <unordered_map>

namespace quira::platform {
namespace {

// Each block gets pages of its own, placed so that it ends within kAlignment bytes of an inaccessible
// guard page: a write past a block faults instead of corrupting a neighbour. Shrinking
// gives whole pages back where the block lies, so a locked block never moves.
struct Block {
  char* mapping = nullptr;
  std::size_t mappedBytes = 0;  // readable pages plus the guard page
  char* data = nullptr;
  std::size_t size = 0;
};

struct Heap {
  std::unordered_map<BlockHandle, Block> blocks;
  BlockHandle nextHandle = 1;
  int failIn[3] = {0, 0, 0};
};

Heap& TheHeap() {
  static Heap heap;
  return heap;
}

// Blocks hold arrays of 32-bit entries, so their start keeps the alignment that malloc would give.
constexpr std::size_t kAlignment = 16;

std::size_t PageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t RoundUpToPages(std::size_t bytes) {
  const std::size_t page = PageSize();
  return (bytes + page - 1) / page * page;
}

// Counts one call of op against the failure set up by FailNthHeapCall; true when this call must fail.
bool ShouldFail(HeapOp op) {
  int& countdown = TheHeap().failIn[static_cast<int>(op)];
  if (countdown == 0) return false;
  return --countdown == 0;
}

Block* Find(BlockHandle handle) {
  auto& blocks = TheHeap().blocks;
  auto it = blocks.find(handle);
  return it == blocks.end() ? nullptr : &it->second;
}

}  // namespace

BlockHandle GlobalAlloc(std::size_t bytes) {
  if (ShouldFail(HeapOp::Alloc)) return 0;
  Block block;
  if (bytes > 0) {
    const std::size_t readable = RoundUpToPages(bytes);
    if (readable < bytes) return 0;  // the rounding wrapped
    const std::size_t mapped = readable + PageSize();
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return 0;
    block.mapping = static_cast<char*>(p);
    block.mappedBytes = mapped;
    if (mprotect(block.mapping + readable, PageSize(), PROT_NONE) != 0) {
      munmap(p, mapped);
      return 0;
    }
    block.data = block.mapping + ((readable - bytes) & ~(kAlignment - 1));
    block.size = bytes;
  }
  Heap& heap = TheHeap();
  const BlockHandle handle = heap.nextHandle++;
  if (heap.nextHandle == 0) heap.nextHandle = 1;
  heap.blocks.emplace(handle, block);
  return handle;
}

void* GlobalLock(BlockHandle handle) {
  if (ShouldFail(HeapOp::Lock)) return nullptr;
  Block* block = Find(handle);
  // A block of no bytes is handed out discarded, as the platform does, and cannot be locked.
  if (block == nullptr || block->data == nullptr) return nullptr;
  return block->data;
}

BlockHandle GlobalReAlloc(BlockHandle handle, std::size_t bytes) {
  if (ShouldFail(HeapOp::ReAlloc)) return 0;
  Block* block = Find(handle);
  if (block == nullptr || block->data == nullptr) return 0;
  if (bytes > block->size) return 0;  // growing would have to move the block
  if (bytes == 0) return 0;           // that would discard it
  const std::size_t offset = static_cast<std::size_t>(block->data - block->mapping);
  const std::size_t keep = RoundUpToPages(offset + bytes);
  const std::size_t readable = block->mappedBytes - PageSize();
  if (keep < readable) {
    // The first page given back becomes the new guard; the rest, the old guard included, goes.
    if (mprotect(block->mapping + keep, PageSize(), PROT_NONE) != 0) return 0;
    munmap(block->mapping + keep + PageSize(), block->mappedBytes - keep - PageSize());
    block->mappedBytes = keep + PageSize();
  }
  block->size = bytes;
  return handle;
}

std::size_t GlobalSize(BlockHandle handle) {
  Block* block = Find(handle);
  return block == nullptr ? 0 : block->size;
}

void GlobalUnlock(BlockHandle) {
  // Blocks never move, so unlocking has nothing to do; the call is kept so that owners read as they should.
}

void GlobalFree(BlockHandle handle) {
  auto& blocks = TheHeap().blocks;
  auto it = blocks.find(handle);
  if (it == blocks.end()) return;
  if (it->second.mapping != nullptr) munmap(it->second.mapping, it->second.mappedBytes);
  blocks.erase(it);
}

std::size_t LiveBlockCount() {
  return TheHeap().blocks.size();
}

void FailNthHeapCall(HeapOp op, int nth) {
  TheHeap().failIn[static_cast<int>(op)] = nth < 0 ? 0 : nth;
}

void ClearHeapFailures() {
  for (int& countdown : TheHeap().failIn) countdown = 0;
}

}  // namespace quira::platform
