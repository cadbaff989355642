#pragma once
// Named keyframe animations of a node's children, defined in data: what the settlement box,
// treasure boxes and gift play ("baoxiang-1", "animation", ...). An animation set is a JSON
// resource:
//
//   {"animations": {
//      "open": {"duration": 1.2, "tracks": [
//          {"node": "Lid", "property": "rotation", "keys": [[0, 0], [0.3, -30, "OutBack"], [0.6, 0]]},
//          {"node": "Lid", "property": "y", "keys": [[0, 0], [0.3, 40]]},
//          {"node": "", "property": "scale", "keys": [[0, 0.8], [0.2, 1]]},
//          {"node": "Glow", "property": "alpha", "keys": [[0, 0], [1.2, 1, "Stepped"]]}]}}}
//
// "node" is a path below the animated node ("" = the node itself). Properties: x, y (offset
// from the rest position), rotation (degrees added to the rest rotation), scale, scaleX,
// scaleY (multiplying the rest scale), alpha (multiplying the rest alpha of the node's
// graphics). A key is [time, value] or [time, value, ease]: the ease shapes the way from the
// previous key to this one (an ease name such as "OutQuad", "Linear" by default, or
// "Stepped" to jump). "duration" defaults to the last key's time.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace eng {

template <class T>
class Fields;

enum class AnimProperty { X, Y, Rotation, Scale, ScaleX, ScaleY, Alpha };

struct AnimationKey {
    float time = 0;
    float value = 0;
    int ease = 0;  // an eng::Ease value, or -1 for a step
};

struct AnimationTrack {
    std::string node;
    AnimProperty property = AnimProperty::X;
    std::vector<AnimationKey> keys;  // by time
    float evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    float duration = 0;
    std::vector<AnimationTrack> tracks;
};

class AnimationSet {
public:
    std::string name;
    std::vector<AnimationClip> clips;

    // Null, with an error line naming the file, for a file that is missing or malformed.
    static std::shared_ptr<AnimationSet> load(const std::filesystem::path& file);
    // Null and `error` set when the text is not a valid animation set.
    static std::shared_ptr<AnimationSet> parse(std::string_view json, std::string name,
                                               std::string* error = nullptr);

    const AnimationClip* find(std::string_view animation) const;
    std::vector<std::string> names() const;
};

class SkeletonAnimation : public Component {
public:
    std::shared_ptr<AnimationSet> data;
    std::string animationName;  // played at start when set
    bool loop = false;
    float timeScale = 1;

    static void describe(Fields<SkeletonAnimation>& f);

    // Plays `animation` from its start. False, with an error line, when the set has no such
    // animation (nothing changes then).
    bool Play(std::string_view animation, bool loop = false);
    // Plays `animation` when the current one completes (right away if nothing plays).
    void Queue(std::string_view animation, bool loop = false);
    // Stops where it is (the pose stays).
    void Stop();
    // Puts every animated node back in its rest pose.
    void ResetPose();

    bool isPlaying() const { return clip_ != nullptr && playing_; }
    const std::string& current() const { return currentName_; }
    float time() const { return time_; }

    // Called with the animation's name each time it completes: at its end, and at the end of
    // every round of a looping animation.
    int AddCompleteListener(std::function<void(const std::string&)> listener);
    void RemoveCompleteListener(int id);

    // For routines: `co_await anim->WaitForComplete();` resumes once the animation playing now
    // completes (a looping one: its current round), another one is started, or this
    // component is destroyed.
    WaitUntil WaitForComplete();

    // Advances by `dt` seconds times timeScale (Update does it with the frame's delta time).
    void Advance(float dt);

    void Start() override;
    void Update() override;

private:
    struct Rest {
        Ref<Node> node;
        Vec3 position, scale;
        float rotation = 0;
        std::vector<std::pair<Ref<Component>, float>> alphas;  // graphics and their rest alpha
    };
    Rest* rest(const std::string& path);
    void apply();
    void complete();

    const AnimationClip* clip_ = nullptr;
    std::shared_ptr<AnimationSet> clipOwner_;
    std::string currentName_;
    bool playing_ = false;
    bool looping_ = false;
    float time_ = 0;
    std::vector<std::pair<std::string, bool>> queue_;
    std::map<std::string, Rest> rests_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners_;
    int nextListener_ = 1;
    unsigned generation_ = 0;  // bumped by Play, so a listener that plays something wins
    unsigned completions_ = 0;
};

// Registers ParticleSystem and SkeletonAnimation with the component registry and the
// animation-set loader (.json) with Resources. Call once at start-up.
void registerFxComponents();

}  // namespace eng
