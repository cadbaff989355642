#pragma once
// The tween runner behind eng::Tween handles. Tweens live in a pool of fixed-size chunks
// (stable addresses, reused slots), so a step never allocates.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace eng {

class RoutineScheduler;
namespace tween::detail {
struct LoopClock;
}

class TweenManager {
public:
    explicit TweenManager(RoutineScheduler* routines = nullptr);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running engine's runner (null without an engine).
    static TweenManager* current();

    // One step: scaled and unscaled frame time.
    void update(float dt, float unscaledDt);
    int activeCount() const;
    // Frees everything (no callbacks).
    void clear();

    // ---- used by Tween / Sequence / tween:: functions
    enum class Kind : std::uint8_t { Value, Sequence, Callback, Interval };
    std::uint32_t create(Kind kind, std::uint32_t& gen);
    struct Data;
    Data* get(std::uint32_t index, std::uint32_t gen);
    const Data* get(std::uint32_t index, std::uint32_t gen) const;
    void kill(std::uint32_t index, std::uint32_t gen, bool complete);
    int killTarget(const Object* target, bool complete);
    int killId(int id, bool complete);
    int killAll(bool complete);
    bool hasTarget(const Object* target) const;
    void addWaiter(std::uint32_t index, std::uint32_t gen, RoutineId id);
    // Moves a tween that has not started yet into a sequence at `at`. False if it cannot.
    bool nest(Data& seq, std::uint32_t childIndex, std::uint32_t childGen, float at);
    float placeEnd(const Data& seq) const;   // end of the last placed item
    float totalLength(const Data& d) const;  // delay + loops * duration (one loop if infinite)

    // Aligned so that what a step reads (the hot part) spans two cache lines.
    struct alignas(64) Data {
        // Hot: read every step (kept together at the front).
        std::uint32_t gen = 1;
        Kind kind = Kind::Value;
        enum class St : std::uint8_t { Free, Pending, Active, Nested, Ended } st = St::Free;
        bool started = false;  // start value read
        bool paused = false;
        bool hasTarget = false;
        bool ignoreTimeScale = false;
        bool hasOnUpdate = false;
        std::uint8_t dims = 1;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        float timeScale = 1;
        float delay = 0;
        float duration = 0;
        float overshoot = kDefaultOvershoot;
        EaseFunction easeFn = easeFunction(kDefaultEase);
        double pos = 0;  // time since it started, delay included
        float start[4] = {0, 0, 0, 0};
        float change[4] = {0, 0, 0, 0};
        tween::RawSetter setter;
        // Cold.
        Ref<Object> target;
        Ease ease = kDefaultEase;
        bool relative = false;
        bool isFrom = false;
        bool rotateFast = false;
        int id = 0;
        float end[4] = {0, 0, 0, 0};
        tween::RawGetter getter;
        TweenCallback onUpdate, onStep, onComplete, onKill, callback;
        // sequences
        struct Child {
            std::uint32_t index;
            float at;
        };
        std::vector<Child> children;
        float lastPlaced = 0;  // start of the last appended item (join)
        float seqLength = 0;
        std::vector<RoutineId> waiters;
    };

private:
    static constexpr std::uint32_t kChunk = 256;
    Data& at(std::uint32_t index) { return (*chunks_[index / kChunk])[index % kChunk]; }
    const Data& at(std::uint32_t index) const { return (*chunks_[index / kChunk])[index % kChunk]; }
    void step(Data& d, std::uint32_t index, float dt, float udt);
    void render(Data& d, double prev, double cur, bool callbacks);
    void rewindToStart(Data& d, double prev);
    void fireCallbacks(Data& d, const tween::detail::LoopClock& clock, double prev, double cur);
    void applyValue(Data& d, int loop, float local);
    void startup(Data& d);
    void renderChildren(Data& seq, double a, double b, bool callbacks);
    void finish(std::uint32_t index, bool completed, bool quiet);
    void release(std::uint32_t index);
    void wakeWaiters(Data& d, bool result);

    RoutineScheduler* routines_;
    std::vector<std::unique_ptr<std::array<Data, kChunk>>> chunks_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> active_;
    std::vector<std::uint32_t> pending_, pendingSwap_;
    std::vector<std::uint32_t> toRelease_;
    std::uint32_t count_ = 0;
    bool updating_ = false;
};

}  // namespace eng
