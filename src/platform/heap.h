#pragma once

#include <cstddef>
#include <cstdint>

namespace quira::platform {

// A handle to one contiguous block of the global heap. 0 is never a valid handle.
using BlockHandle = std::uint32_t;

// Blocks are movable in name only: once locked, a block never moves, and a resize succeeds only when it
// can be done where the block lies (shrinking). The callers rely on addresses staying valid while locked.
BlockHandle GlobalAlloc(std::size_t bytes);
void* GlobalLock(BlockHandle handle);
// Returns the same handle when the block now has the asked size; 0 otherwise, the block left as it was.
BlockHandle GlobalReAlloc(BlockHandle handle, std::size_t bytes);
std::size_t GlobalSize(BlockHandle handle);
void GlobalUnlock(BlockHandle handle);
void GlobalFree(BlockHandle handle);

// How many blocks are allocated right now; tests use it to prove that nothing leaked.
std::size_t LiveBlockCount();

enum class HeapOp { Alloc, Lock, ReAlloc };

// Makes the nth call of op from now on fail (1 = the very next one); 0 turns the failure off.
void FailNthHeapCall(HeapOp op, int nth);
void ClearHeapFailures();

}  // namespace quira::platform
