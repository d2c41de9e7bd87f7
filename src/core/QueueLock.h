#pragma once
// Holds the flow's lock counter for as long as it lives. A routine that is stopped (its fight
// scene unloaded) still gives the lock back, because its frame is destroyed with the guard.
// The counter is the session's that was current when the lock was taken.
#include "core/GameSession.h"

class QueueLock {
public:
    QueueLock() : counter_(&Session().lockCount) { ++*counter_; }
    ~QueueLock() { Release(); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
    void Release() {
        if (counter_) {
            --*counter_;
            counter_ = nullptr;
        }
    }
private:
    int* counter_;
};
