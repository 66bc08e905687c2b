#pragma once
// The memory of one XML document's tree: nodes, texts and attribute lists are
// carved out of large blocks and released all at once, so that a document of
// many small nodes costs one allocation per block rather than several per
// node.

#include <algorithm>
#include <cstddef>
#include <new>

namespace core {

// kInlineBytes: the first bytes come from inside the arena, so that a small
// document allocates no block at all.
template <std::size_t kInlineBytes>
class BasicXmlArena {
 public:
  // Every allocation's address and size are multiples of this.
  static constexpr std::size_t kAlignment = 8;

  BasicXmlArena() = default;
  BasicXmlArena(const BasicXmlArena&) = delete;
  BasicXmlArena& operator=(const BasicXmlArena&) = delete;
  ~BasicXmlArena() { Release(); }

  // Memory for bytes bytes. Throws std::bad_alloc like operator new.
  void* Allocate(std::size_t bytes) {
    if (bytes > kLargestRequest) throw std::bad_alloc();
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (bytes > static_cast<std::size_t>(end_ - next_)) return AllocateInNewBlock(bytes);
    void* at = next_;
    next_ += bytes;
    return at;
  }

  // Whether nothing was allocated since the last release.
  bool Empty() const { return last_ == nullptr && next_ == inline_; }

  // Frees every block; what was allocated is gone.
  void Release() {
    while (last_) {
      Block* previous = last_->previous;
      ::operator delete(last_);
      last_ = previous;
    }
    next_ = inline_;
    end_ = inline_ + kInlineBytes;
    lastBlockBytes_ = 0;
  }

 private:
  // A block starts with this; its allocations follow.
  struct Block {
    Block* previous;  // the block allocated before, or null
  };
  static_assert(sizeof(Block) % kAlignment == 0);

  static constexpr std::size_t kMinBlockBytes = 4 * 1024;
  static constexpr std::size_t kMaxBlockBytes = 64 * 1024;
  static constexpr std::size_t kLargestRequest = static_cast<std::size_t>(-1) / 4;

  void* AllocateInNewBlock(std::size_t bytes) {
    // A large request takes a block of its own; the current one stays.
    if (bytes > kMaxBlockBytes / 4) return NewBlock(sizeof(Block) + bytes);
    // Small documents take small blocks; large ones soon the largest.
    std::size_t blockBytes =
        std::max(kMinBlockBytes, std::min(kMaxBlockBytes, 2 * lastBlockBytes_));
    while (blockBytes < sizeof(Block) + bytes) blockBytes *= 2;
    unsigned char* data = NewBlock(blockBytes);
    lastBlockBytes_ = blockBytes;
    next_ = data + bytes;
    end_ = data - sizeof(Block) + blockBytes;
    return data;
  }

  // A new block of blockBytes in the chain; where its allocations start.
  unsigned char* NewBlock(std::size_t blockBytes) {
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ % kAlignment == 0);
    Block* block = static_cast<Block*>(::operator new(blockBytes));
    block->previous = last_;
    last_ = block;
    return reinterpret_cast<unsigned char*>(block) + sizeof(Block);
  }

  alignas(kAlignment) unsigned char inline_[kInlineBytes];
  Block* last_ = nullptr;  // the chain of blocks, newest first
  unsigned char* next_ = inline_;
  unsigned char* end_ = inline_ + kInlineBytes;
  std::size_t lastBlockBytes_ = 0;
};

// A document's nodes, texts and attribute lists.
using XmlArena = BasicXmlArena<4096>;

}  // namespace core
