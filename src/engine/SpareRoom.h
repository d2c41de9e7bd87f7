#pragma once
// Room for objects that come and go all game long (a hand card, a subscriber's remover): when
// one goes, its room is kept on its thread and handed to the next one of the same size instead
// of asking the heap. A type opts in with
//     static void* operator new(size_t size) { return eng::SpareRoom<sizeof(T)>::Take(size); }
//     static void operator delete(void* room, size_t size) { eng::SpareRoom<sizeof(T)>::Give(room, size); }
// A derived type of another size simply uses the heap. At most kMost rooms are kept; once the
// thread's storage is going, a room given back is freed. Under AddressSanitizer every room is
// the heap's, so that a use after the end is still caught.
#include <cstddef>
#include <new>
#include <vector>

namespace eng {

template <std::size_t Size>
class SpareRoom {
public:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::size_t kMost = 0;
#else
    static constexpr std::size_t kMost = 256;
#endif

    static void* Take(std::size_t size) {
        if (std::vector<void*>* spare = Rooms(); spare && size == Size && !spare->empty()) {
            void* room = spare->back();
            spare->pop_back();
            return room;
        }
        return ::operator new(size);
    }
    static void Give(void* room, std::size_t size) noexcept {
        if (std::vector<void*>* spare = Rooms(); spare && size == Size && spare->size() < kMost) {
            spare->push_back(room);  // within the room reserved: no allocation
            return;
        }
        ::operator delete(room);
    }

private:
    static std::vector<void*>* Rooms() {
        thread_local bool gone = false;  // trivially destroyed: still readable at the end
        struct Kept {
            std::vector<void*> rooms;
            bool& gone;
            explicit Kept(bool& g) : gone(g) { rooms.reserve(kMost); }
            ~Kept() {
                gone = true;
                for (void* room : rooms) ::operator delete(room);
            }
        };
        if (gone) return nullptr;
        thread_local Kept kept(gone);
        return &kept.rooms;
    }
};


// The same rooms for a standard container's nodes (a map's entries): a node at a time comes
// from the spare rooms of its size, anything bigger from the heap.
//     std::multimap<int64_t, Entry, std::less<>, eng::SpareRoomAllocator<std::pair<const int64_t, Entry>>>
template <class T>
struct SpareRoomAllocator {
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the rooms have the heap's alignment");

    SpareRoomAllocator() = default;
    template <class U>
    SpareRoomAllocator(const SpareRoomAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit

    T* allocate(std::size_t n) {
        if (n == 1) return static_cast<T*>(SpareRoom<sizeof(T)>::Take(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1) SpareRoom<sizeof(T)>::Give(p, sizeof(T));
        else ::operator delete(p);
    }
    template <class U>
    bool operator==(const SpareRoomAllocator<U>&) const noexcept { return true; }
};

}  // namespace eng
