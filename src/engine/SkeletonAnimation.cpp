#include "engine/SkeletonAnimation.h"

#include "engine/Engine.h"

namespace eng {

namespace {
const std::string kNothing;
}

SkeletonAnimation::SkeletonAnimation() {
    if (!Engine::HasCurrent()) return;
    clock_ = &E().clock;
    caughtUpAt_ = clock_->scaledSubticks;
}

void SkeletonAnimation::CatchUp() const {
    // Only inside the game it was made in (the clock goes with its engine).
    if (!clock_ || !advanceWithFrames || !Engine::HasCurrent() || &E().clock != clock_) return;
    const int64_t now = clock_->scaledSubticks;
    if (now == caughtUpAt_) return;
    const int64_t passed = now - caughtUpAt_;
    caughtUpAt_ = now;
    // As much as the frames' scaled deltaTime would have added, counted in one go.
    MoveOn(static_cast<float>(static_cast<double>(passed) / Clock::kSubticksPerSecond));
}

void SkeletonAnimation::Play(const std::string& name, bool loop) {
    CatchUp();
    queue_.clear();
    SetCurrent(Track{name, loop, 0.0f});
    playing_ = true;
}

void SkeletonAnimation::Queue(const std::string& name, bool loop) {
    CatchUp();
    if (!playing_) {
        Play(name, loop);
        return;
    }
    queue_.push_back(Track{name, loop, 0.0f});
}

void SkeletonAnimation::Clear() {
    CatchUp();
    queue_.clear();
    SetCurrent(Track{});
    playing_ = false;
}

void SkeletonAnimation::Advance(float seconds) {
    CatchUp();
    MoveOn(seconds);
}

void SkeletonAnimation::MoveOn(float seconds) const {
    if (!playing_ || seconds <= 0.0f) return;
    float left = seconds;
    // Hand over to queued tracks as long as the time reaches past the end of the current one.
    while (true) {
        const float duration = CurrentDuration();
        if (duration <= 0.0f) {
            // A track without length ends at once when something waits behind it.
            if (queue_.empty()) return;
            SetCurrent(queue_.front());
            queue_.pop_front();
            continue;
        }
        const auto moveOn = [&] {
            current_.time += left;
            if (!current_.loop && current_.time > duration) current_.time = duration;
        };
        // Nothing queued (the idle loop, most of the time): time only moves on.
        if (queue_.empty()) {
            moveOn();
            return;
        }
        const float end = current_.loop ? (static_cast<float>(static_cast<int>(current_.time / duration)) + 1.0f) * duration
                                         : duration;
        if (current_.time + left < end) {
            moveOn();
            return;
        }
        left -= end - current_.time;
        SetCurrent(queue_.front());
        queue_.pop_front();
    }
}

void SkeletonAnimation::SetCurrent(const Track& track) const {
    current_ = track;
    durationStale_ = true;
}

float SkeletonAnimation::CurrentDuration() const {
    // Looked up once per track (and again after SetDuration), not at every step.
    if (durationStale_) {
        currentDuration_ = Duration(current_.name);
        durationStale_ = false;
    }
    return currentDuration_;
}

const std::string& SkeletonAnimation::CurrentName() const { return IsPlaying() ? current_.name : kNothing; }

bool SkeletonAnimation::Finished() const {
    return IsPlaying() && !current_.loop && queue_.empty() && current_.time >= Duration(current_.name);
}

void SkeletonAnimation::SetDuration(const std::string& name, float seconds) {
    CatchUp();  // the time so far is counted with the length it had
    durations_[name] = seconds;
    durationStale_ = true;
}

float SkeletonAnimation::Duration(const std::string& name) const {
    auto it = durations_.find(name);
    return it == durations_.end() ? kDefaultDuration : it->second;
}

}  // namespace eng
