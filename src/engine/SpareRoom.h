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


}  // namespace eng
