/*
 * Hands out zero-filled byte blocks and keeps them in one process-wide table, keyed by address, in
 * which the handle functions look up their argument. One mutex guards both maps of the table, and
 * a block enters and leaves the two together. Locking keeps no count and pins nothing: a pointer
 * stays good until GlobalFree, whatever GlobalUnlock was told.
 */
#include "platform/win/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

constexpr SIZE_T kLargest = SIZE_T{256} << 20;

struct Blocks {
  std::mutex mutex;
  std::unordered_map<void*, std::unique_ptr<char[]>> data;
  std::unordered_map<void*, SIZE_T> sizes;
};

Blocks& TheBlocks() {
  static Blocks blocks;
  return blocks;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  if (bytes > kLargest) return nullptr;
  // A request for 0 bytes still gets one byte, so it has an address to serve as its handle; the
  // size recorded below stays 0.
  std::unique_ptr<char[]> data(new (std::nothrow) char[bytes ? bytes : 1]());
  if (!data) return nullptr;
  void* handle = data.get();
  Blocks& blocks = TheBlocks();
  std::lock_guard lock(blocks.mutex);
  blocks.data.emplace(handle, std::move(data));
  blocks.sizes[handle] = bytes;
  return handle;
}

void* GlobalLock(HGLOBAL block) {
  Blocks& blocks = TheBlocks();
  std::lock_guard lock(blocks.mutex);
  return blocks.data.count(block) ? block : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block) {
  Blocks& blocks = TheBlocks();
  std::lock_guard lock(blocks.mutex);
  return blocks.data.count(block) ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  // Declared before the guard because locals are destroyed in reverse order.
  std::unique_ptr<char[]> going;  // freed after the lock is let go
  Blocks& blocks = TheBlocks();
  std::lock_guard lock(blocks.mutex);
  auto it = blocks.data.find(block);
  if (it == blocks.data.end()) return block;
  going = std::move(it->second);
  blocks.data.erase(it);
  blocks.sizes.erase(block);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL block) {
  Blocks& blocks = TheBlocks();
  std::lock_guard lock(blocks.mutex);
  auto it = blocks.sizes.find(block);
  return it == blocks.sizes.end() ? 0 : it->second;
}

namespace win {

HGLOBAL GlobalFromBytes(const QByteArray& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()));
  // Needs no lock: no other thread has been given this handle yet.
  if (block && !bytes.isEmpty()) std::memcpy(block, bytes.constData(), static_cast<size_t>(bytes.size()));
  return block;
}

QByteArray BytesOfGlobal(HGLOBAL block) {
  Blocks& blocks = TheBlocks();
  // Held during the copy too, so that another thread cannot free the block halfway.
  std::lock_guard lock(blocks.mutex);
  auto it = blocks.sizes.find(block);
  if (it == blocks.sizes.end()) return QByteArray();
  return QByteArray(static_cast<const char*>(block), static_cast<qsizetype>(it->second));
}

}  // namespace win
