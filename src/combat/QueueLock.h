#pragma once
// Holds the flow's lock counter for as long as it lives. A routine that is stopped (its fight
// scene unloaded) still gives the lock back, because its frame is destroyed with the guard.
#include "run/MasterManager.h"

class QueueLock {
public:
    QueueLock() { ++MasterManager::lockCount; }
    ~QueueLock() { Release(); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
    void Release() {
        if (held_) {
            held_ = false;
            --MasterManager::lockCount;
        }
    }
private:
    bool held_ = true;
};
