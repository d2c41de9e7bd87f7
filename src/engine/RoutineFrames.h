#pragma once
// Coroutine frames come and go by the hundred in a fight (a fly to the discard pile, a shake,
// each queued effect). Their blocks are kept per thread in lists by size and handed out again,
// so that after the first fight a routine costs no heap allocation. (Not under the address
// sanitizer: it must see every frame freed to catch a use after free.)
//
// The lists' heads are plain thread-local data, read without a guard; the object that gives
// the blocks back to the heap when the thread ends is made with the thread's first block.
#include <cstddef>
#include <new>

namespace eng::routine_frames {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
inline constexpr std::size_t kGrain = 64;    // frames are sized up to a multiple of this
inline constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept; larger ones are rare

struct FreeBlock {
    FreeBlock* next;
};
struct FreeLists {
    FreeBlock* head[kClasses];
    bool gone;  // the thread is ending: blocks given back go to the heap
};
inline thread_local constinit FreeLists t_lists{};

constexpr std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

void* AllocateNew(std::size_t size);  // a block from the heap, the first of its class or one too big

inline void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (kPooled && c < kClasses) {
        if (FreeBlock* block = t_lists.head[c]) {
            t_lists.head[c] = block->next;
            return block;
        }
    }
    return AllocateNew(size);
}

inline void Free(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses || t_lists.gone) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = t_lists.head[c];
    t_lists.head[c] = block;
}

}  // namespace eng::routine_frames
