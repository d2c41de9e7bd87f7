#include "engine/SkeletonAnimation.h"

#include "engine/Engine.h"

namespace eng {

namespace {
const std::string kNothing;
}

void SkeletonAnimation::Play(const std::string& name, bool loop) {
    queue_.clear();
    SetCurrent(Track{name, loop, 0.0f});
    playing_ = true;
}

void SkeletonAnimation::Queue(const std::string& name, bool loop) {
    if (!playing_) {
        Play(name, loop);
        return;
    }
    queue_.push_back(Track{name, loop, 0.0f});
}

void SkeletonAnimation::Clear() {
    queue_.clear();
    SetCurrent(Track{});
    playing_ = false;
}

void SkeletonAnimation::Advance(float seconds) {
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
        // Nothing queued (the idle loop of most frames): time only moves on.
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

void SkeletonAnimation::SetCurrent(const Track& track) {
    current_ = track;
    durationStale_ = true;
}

float SkeletonAnimation::CurrentDuration() {
    // Looked up once per track (and again after SetDuration), not every frame.
    if (durationStale_) {
        currentDuration_ = Duration(current_.name);
        durationStale_ = false;
    }
    return currentDuration_;
}

const std::string& SkeletonAnimation::CurrentName() const { return playing_ ? current_.name : kNothing; }

bool SkeletonAnimation::Finished() const {
    return playing_ && !current_.loop && queue_.empty() && current_.time >= Duration(current_.name);
}

void SkeletonAnimation::SetDuration(const std::string& name, float seconds) {
    durations_[name] = seconds;
    durationStale_ = true;
}

float SkeletonAnimation::Duration(const std::string& name) const {
    auto it = durations_.find(name);
    return it == durations_.end() ? kDefaultDuration : it->second;
}

void SkeletonAnimation::Update() {
    if (advanceWithFrames && Engine::HasCurrent()) Advance(E().clock.deltaTime);
}

}  // namespace eng
