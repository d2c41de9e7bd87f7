#pragma once
// An animated figure: named animation tracks played, queued and cleared like a skeletal
// animation runtime, advanced by time, with a tint colour (its alpha fades the figure) and a
// position in the figure's own units. It draws nothing and knows no game rule: the game asks
// it to play "idle" or "Attack", and the renderer reads the current track, time and colour.
//
// A track lasts its duration (SetDuration; 1 s when unknown). A looping track never ends. A
// non-looping track that ends hands over to the first queued track; with nothing queued it
// stays on its last frame (Finished()). A track queued behind a looping one starts when the
// looping one completes its current cycle.
#include "engine/Entity.h"
#include "engine/ScreenObject.h"

#include <array>
#include <deque>
#include <map>
#include <string>

namespace eng {

class SkeletonAnimation : public Component {
public:
    struct Track {
        std::string name;
        bool loop = false;
        float time = 0.0f;  // seconds into the track
    };

    static constexpr float kDefaultDuration = 1.0f;

    // Replaces what plays now and drops the queue.
    void Play(const std::string& name, bool loop);
    // Plays after the current track (and after what is already queued); plays at once when
    // nothing plays.
    void Queue(const std::string& name, bool loop);
    // Nothing plays and nothing is queued.
    void Clear();
    // Moves time on by `seconds` (negative is ignored).
    void Advance(float seconds);

    // The current track's name, "" when nothing plays.
    const std::string& CurrentName() const;
    bool IsPlaying() const { return playing_; }
    bool IsLooping() const { return playing_ && current_.loop; }
    float CurrentTime() const { return current_.time; }
    bool Finished() const;  // a non-looping track stands at its end with nothing queued
    const std::deque<Track>& Queued() const { return queue_; }

    void SetDuration(const std::string& name, float seconds);
    float Duration(const std::string& name) const;

    Color color;                          // tint; color.a is the figure's alpha
    std::array<float, 3> position{};      // in figure units, relative to its anchor
    bool advanceWithFrames = true;        // Update advances by the frame's scaled time

    void Update() override;

private:
    bool playing_ = false;
    Track current_;
    std::deque<Track> queue_;
    std::map<std::string, float> durations_;
    // Every change of the current track goes through here, so that its length is looked up
    // again (a name comparison each frame would cost more than the step itself).
    void SetCurrent(const Track& track);
    // The current track's length, as CurrentDuration() last looked it up.
    float CurrentDuration();
    float currentDuration_ = 0.0f;
    bool durationStale_ = true;
};

}  // namespace eng
