// A room given back is handed to the next object of its size; a room of another size is the
// heap's; under AddressSanitizer every room is the heap's, so a use after the end is caught.
#include "engine/SpareRoom.h"

#include <gtest/gtest.h>

namespace {
struct Piece {
    long words[6];
    static void* operator new(std::size_t size) { return eng::SpareRoom<sizeof(Piece)>::Take(size); }
    static void operator delete(void* room, std::size_t size) { eng::SpareRoom<sizeof(Piece)>::Give(room, size); }
};
struct BiggerPiece : Piece {
    long more[4];
};
}  // namespace

TEST(SpareRoomTest, AGoneObjectLeavesItsRoomToTheNextOfItsSizeOnly) {
    Piece* first = new Piece{};
    const void* room = first;
    delete first;
    Piece* next = new Piece{};
#if defined(__SANITIZE_ADDRESS__)
    (void)room;
#else
    EXPECT_EQ(static_cast<const void*>(next), room) << "the gone piece's room is taken again";
#endif
    delete next;

    // A derived type of another size never takes or leaves a room of this size.
    Piece* bigger = new BiggerPiece{};
    EXPECT_NE(static_cast<const void*>(bigger), room);
    delete static_cast<BiggerPiece*>(bigger);
    Piece* again = new Piece{};
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(static_cast<const void*>(again), room) << "the bigger piece took the kept room";
#endif
    delete again;
}
