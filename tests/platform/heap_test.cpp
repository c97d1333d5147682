/*
 * Checks a heap that hands out handles: a block is allocated, locked to get its address, shrunk in
 * place and freed. It also covers failing calls, some provoked by size and some requested through
 * FailNthHeapCall, and the fault raised by writing past a block. Requested failures outlast the
 * test that set them, so the fixture clears them after each test.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quira::platform {
namespace {

class HeapTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearHeapFailures(); }
};

TEST_F(HeapTest, ShrinkKeepsTheBlockWhereItLiesWithItsBytes) {
  const std::size_t big = 300 * 1024;
  BlockHandle h = GlobalAlloc(big);
  ASSERT_NE(h, 0u);
  auto* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  // The pattern repeats every 251 bytes, a prime, so data shifted by a power of two or by whole
  // pages would not match.
  for (std::size_t i = 0; i < big; ++i) p[i] = static_cast<char>(i % 251);

  EXPECT_EQ(GlobalReAlloc(h, 1000), h);
  EXPECT_EQ(GlobalSize(h), 1000u);
  EXPECT_EQ(GlobalLock(h), p);
  for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(p[i], static_cast<char>(i % 251)) << i;
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(HeapTest, GrowingFailsAndLeavesTheBlockAsItWas) {
  BlockHandle h = GlobalAlloc(100);
  ASSERT_NE(h, 0u);
  std::memset(GlobalLock(h), 'x', 100);
  // A failed call returns 0 while h stays valid, so a caller must not overwrite its only handle
  // with the result.
  EXPECT_EQ(GlobalReAlloc(h, 101), 0u);
  EXPECT_EQ(GlobalSize(h), 100u);
  EXPECT_EQ(static_cast<char*>(GlobalLock(h))[99], 'x');
  GlobalFree(h);
}

TEST_F(HeapTest, AnEmptyBlockIsHandedOutButCannotBeLocked) {
  BlockHandle h = GlobalAlloc(0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  GlobalFree(h);
}

TEST_F(HeapTest, TheNthCallOfEachKindFailsOnRequest) {
  // Counting starts at the request and the failure is spent once, so the third allocation succeeds
  // again.
  FailNthHeapCall(HeapOp::Alloc, 2);
  BlockHandle first = GlobalAlloc(10);
  BlockHandle second = GlobalAlloc(10);
  BlockHandle third = GlobalAlloc(10);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(second, 0u);
  EXPECT_NE(third, 0u);

  FailNthHeapCall(HeapOp::Lock, 1);
  EXPECT_EQ(GlobalLock(first), nullptr);
  EXPECT_NE(GlobalLock(first), nullptr);

  FailNthHeapCall(HeapOp::ReAlloc, 1);
  EXPECT_EQ(GlobalReAlloc(third, 5), 0u);
  EXPECT_EQ(GlobalSize(third), 10u);
  EXPECT_EQ(GlobalReAlloc(third, 5), third);

  GlobalFree(first);
  GlobalFree(third);
}

TEST_F(HeapTest, FreeingGivesTheBlockBack) {
  const std::size_t before = LiveBlockCount();
  BlockHandle h = GlobalAlloc(4096);
  EXPECT_EQ(LiveBlockCount(), before + 1);
  GlobalFree(h);
  EXPECT_EQ(LiveBlockCount(), before);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
}

TEST_F(HeapTest, AHugeRequestFailsRatherThanCrash) {
  // So close to the largest size_t, adding any overhead could wrap round to a small size.
  EXPECT_EQ(GlobalAlloc(static_cast<std::size_t>(-1) - 10), 0u);
}

using HeapDeathTest = HeapTest;

TEST_F(HeapDeathTest, AWritePastTheEndOfABlockFaults) {
  // The threadsafe style runs the test again in a fresh process, so the allocation is repeated
  // there before the fatal write.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BlockHandle h = GlobalAlloc(1024);
  auto* p = static_cast<volatile char*>(GlobalLock(h));
  p[1023] = 'z';  // the last byte is the block's own
  EXPECT_DEATH(p[1024] = 'z', "");
  GlobalFree(h);
}

TEST_F(HeapTest, BlocksAreAlignedForTheirEntries) {
  // None of these sizes is a multiple of 16, so an aligned start has to hold even where the end is
  // uneven.
  for (std::size_t size : {1u, 3u, 1022u, 4097u}) {
    BlockHandle h = GlobalAlloc(size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(GlobalLock(h)) % 16, 0u) << size;
    GlobalFree(h);
  }
}

TEST_F(HeapDeathTest, AfterShrinkingTheNewEndIsGuardedToo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BlockHandle h = GlobalAlloc(64 * 1024);
  auto* p = static_cast<volatile char*>(GlobalLock(h));
  ASSERT_EQ(GlobalReAlloc(h, 100), h);
  // The block ends 100 bytes in; the pages that held the rest are gone, so writing there faults.
  const std::size_t page = 4096;
  // Two whole pages past the new end is offset 8292, clear of any rounding to a page yet still
  // inside the old 65536 bytes.
  volatile char* farPast = p + 100 + 2 * page;
  EXPECT_DEATH(*farPast = 'z', "");
  GlobalFree(h);
}

}  // namespace
}  // namespace quira::platform
