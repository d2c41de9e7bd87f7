#pragma once
// The per-thread `instance` pointers a game's managers set (the board, the player, the flow,
// the bus...). Whoever owns a game clears them all when it starts and when it ends, so the
// next game on the thread finds none left from the last. Each pointer registers its clearing
// once, by a static in the file that defines the pointer, so the linker keeps the registration
// whenever it keeps the pointer:
//     [[maybe_unused]] const bool kCleared = eng::InstancePointers::Register([] { Board::instance = nullptr; });
// Registrations happen while the program starts; the list is read-only afterwards.
namespace eng {

class InstancePointers {
public:
    using Clear = void (*)();
    static bool Register(Clear clear);
    static void ClearAll();  // the calling thread's pointers
};

}  // namespace eng
