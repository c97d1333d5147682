#pragma once

#include <cstddef>
#include <memory_resource>
#include <new>

namespace quira::testing {

// Memory that refuses one request on purpose, as a machine out of memory would, and counts the blocks
// handed out and not yet given back, so that a test sees a leak or a store that was not let go.
class FailingMemory final : public std::pmr::memory_resource {
 public:
  // Refuses the nth request from now on (1 = the very next one); 0 refuses none.
  void FailRequest(int nth) { failIn_ = nth < 0 ? 0 : nth; }
  // Whether a refusal is still waiting for its request.
  bool armed() const { return failIn_ > 0; }
  std::size_t blocksHeld() const { return held_; }
  std::size_t requests() const { return requests_; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    ++requests_;
    if (failIn_ > 0 && --failIn_ == 0) throw std::bad_alloc();
    void* p = std::pmr::new_delete_resource()->allocate(bytes, alignment);
    ++held_;
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    --held_;
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  int failIn_ = 0;
  std::size_t held_ = 0;
  std::size_t requests_ = 0;
};

}  // namespace quira::testing
