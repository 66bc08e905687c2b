#pragma once
// The memory of one XML document's tree: nodes, texts and attribute lists are
// carved out of large blocks and released all at once, so that a document of
// many small nodes costs one allocation per block rather than several per
// node.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace core {

class XmlArena {
 public:
  // Every allocation's address and size are multiples of this.
  static constexpr std::size_t kAlignment = 8;

  // Memory for bytes bytes. Throws std::bad_alloc like operator new.
  void* Allocate(std::size_t bytes) {
    if (bytes > kLargestRequest) throw std::bad_alloc();
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (bytes > static_cast<std::size_t>(end_ - next_)) return AllocateInNewBlock(bytes);
    void* at = next_;
    next_ += bytes;
    return at;
  }

  // Calls visit(begin, end) for the allocated bytes of each block: the
  // allocations lie there one after the other, each in its rounded size.
  template <class Visit>
  void ForEachUsedRange(Visit visit) {
    for (std::size_t at = 0; at < blocks_.size(); ++at) {
      unsigned char* begin = blocks_[at].memory.get();
      visit(begin, at == current_ ? next_ : begin + blocks_[at].used);
    }
  }

  // Frees every block; what was allocated is gone.
  void Release() {
    blocks_.clear();
    next_ = end_ = nullptr;
    current_ = kNoBlock;
    lastBlockBytes_ = 0;
  }

 private:
  static constexpr std::size_t kMinBlockBytes = 1024;
  static constexpr std::size_t kMaxBlockBytes = 64 * 1024;
  static constexpr std::size_t kLargestRequest = static_cast<std::size_t>(-1) / 2;
  static constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
  static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ % kAlignment == 0);

  struct Block {
    std::unique_ptr<unsigned char[]> memory;
    std::size_t used;  // for the current block: next_ tells
  };

  void* AllocateInNewBlock(std::size_t bytes) {
    // A large request takes a block of its own; the current one stays.
    if (bytes > kMaxBlockBytes / 4) return NewBlock(bytes, bytes);
    // Small documents take small blocks; large ones soon the largest.
    std::size_t blockBytes =
        std::max(kMinBlockBytes, std::min(kMaxBlockBytes, 2 * lastBlockBytes_));
    while (blockBytes < bytes) blockBytes *= 2;
    unsigned char* block = NewBlock(blockBytes, bytes);
    if (current_ != kNoBlock) blocks_[current_].used = next_ - blocks_[current_].memory.get();
    current_ = blocks_.size() - 1;
    lastBlockBytes_ = blockBytes;
    next_ = block + bytes;
    end_ = block + blockBytes;
    return block;
  }

  unsigned char* NewBlock(std::size_t bytes, std::size_t used) {
    std::unique_ptr<unsigned char[]> block(new unsigned char[bytes]);
    unsigned char* start = block.get();
    blocks_.push_back({std::move(block), used});  // a failed push leaves the block to be freed here
    return start;
  }

  std::vector<Block> blocks_;
  std::size_t current_ = kNoBlock;  // the block allocations are carved from
  unsigned char* next_ = nullptr;
  unsigned char* end_ = nullptr;
  std::size_t lastBlockBytes_ = 0;
};

}  // namespace core
