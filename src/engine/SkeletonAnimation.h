#pragma once
// An animated figure: named animation tracks played, queued and cleared like a skeletal
// animation runtime, advanced by time, with a tint colour (its alpha fades the figure) and a
// position in the figure's own units. It draws nothing and knows no game rule: the game asks
// it to play "idle" or "Attack", and the renderer reads the current track, time and colour.
//
// A figure made inside a game follows that game's scaled time without a frame step of its own:
// whenever it is asked or changed, it first moves on by the time that has passed since it was
// last asked (a figure nobody looks at, as in a headless game, costs nothing per frame).
//
// A track lasts its duration (SetDuration; 1 s when unknown). A looping track never ends. A
// non-looping track that ends hands over to the first queued track; with nothing queued it
// stays on its last frame (Finished()). A track queued behind a looping one starts when the
// looping one completes its current cycle.
#include "engine/Clock.h"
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

    SkeletonAnimation();

    // Replaces what plays now and drops the queue.
    void Play(const std::string& name, bool loop);
    // Plays after the current track (and after what is already queued); plays at once when
    // nothing plays.
    void Queue(const std::string& name, bool loop);
    // Nothing plays and nothing is queued.
    void Clear();
    // Moves time on by `seconds` (negative is ignored), besides the game's time.
    void Advance(float seconds);

    // The current track's name, "" when nothing plays.
    const std::string& CurrentName() const;
    bool IsPlaying() const {
        CatchUp();
        return playing_;
    }
    bool IsLooping() const { return IsPlaying() && current_.loop; }
    float CurrentTime() const {
        CatchUp();
        return current_.time;
    }
    bool Finished() const;  // a non-looping track stands at its end with nothing queued
    const std::deque<Track>& Queued() const {
        CatchUp();
        return queue_;
    }

    void SetDuration(const std::string& name, float seconds);
    float Duration(const std::string& name) const;

    Color color;                          // tint; color.a is the figure's alpha
    std::array<float, 3> position{};      // in figure units, relative to its anchor
    bool advanceWithFrames = true;        // follows the game's scaled time (false: Advance alone)

private:
    // Moves the figure on by the game's scaled time since it was last brought up to date. The
    // state below is what the figure shows at that time, so an answer may move it on.
    void CatchUp() const;
    void MoveOn(float seconds) const;
    // Every change of the current track goes through here, so that its length is looked up
    // again (a name comparison each step would cost more than the step itself).
    void SetCurrent(const Track& track) const;
    // The current track's length, as CurrentDuration() last looked it up.
    float CurrentDuration() const;

    const Clock* clock_ = nullptr;  // the scaled time of the game it was made in; null: none
    mutable int64_t caughtUpAt_ = 0;  // scaled subticks
    mutable bool playing_ = false;
    mutable Track current_;
    mutable std::deque<Track> queue_;
    std::map<std::string, float> durations_;
    mutable float currentDuration_ = 0.0f;
    mutable bool durationStale_ = true;
};

}  // namespace eng
