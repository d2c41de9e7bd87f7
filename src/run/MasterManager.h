#pragma once
// The run and scene flow: the main loop's state, the scene queues and the lock counter that
// pauses the effect queue while anything animates or a screen changes.
class MasterManager {
public:
    static MasterManager* instance;
    // Held (raised) by queue items, deals, discards, enemy moves, flying cards and fades;
    // the effect queue only starts an item while it is 0.
    static inline int lockCount = 0;
    static inline bool isUnloadingScene = false;
};
