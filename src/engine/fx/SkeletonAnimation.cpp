#include "engine/fx/SkeletonAnimation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>

#include "engine/core/Node.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetFiles.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Graphic.h"

namespace eng {

namespace {

// The sizes are compared first because std::equal reads b for as many characters as a has. The
// casts are needed because tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Writes out only on success. The step is -1, outside the Ease values, so evaluate must test for a
// negative ease before it casts. The loop needs the values from Linear to InOutBounce to be
// contiguous.
bool easeByName(std::string_view name, int& out) {
    if (sameName(name, "stepped") || sameName(name, "step")) {
        out = -1;
        return true;
    }
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        if (sameName(name, easeName(static_cast<Ease>(e)))) {
            out = e;
            return true;
        }
    }
    return false;
}

bool propertyByName(std::string_view name, AnimProperty& out) {
    static const std::pair<const char*, AnimProperty> kNames[] = {{"x", AnimProperty::X},
                                                                  {"y", AnimProperty::Y},
                                                                  {"rotation", AnimProperty::Rotation},
                                                                  {"scale", AnimProperty::Scale},
                                                                  {"scaleX", AnimProperty::ScaleX},
                                                                  {"scaleY", AnimProperty::ScaleY},
                                                                  {"alpha", AnimProperty::Alpha}};
    for (const auto& [n, p] : kNames)
        if (sameName(name, n)) {
            out = p;
            return true;
        }
    return false;
}

}  // namespace

// ------------------------------------------------------------------ data

float AnimationTrack::evaluate(float time) const {
    // For x, y and rotation this 0 means no offset; for scale and alpha it is a factor of 0.
    if (keys.empty()) return 0;
    // Outside the keys the end values hold. These two returns also guarantee that the search below
    // finds neither the first key nor the end, so both it and it - 1 can be read.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. With keys at 0, 0.3 and 0.6 and time 0.3, b is
    // the key at 0.6 and a the one at 0.3. Of several keys at one time, the last becomes a.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *it;
    const AnimationKey& a = *(it - 1);
    // A step holds the earlier value right up to b's time, then jumps.
    if (b.ease < 0) return a.value;
    const float span = b.time - a.time;
    // Keys [0, 0] and [0.3, -30] at time 0.15 give t = 0.5, so a linear ease yields -15.
    const float t = span > 0 ? (time - a.time) / span : 1;
    return a.value + (b.value - a.value) * evaluateEase(static_cast<Ease>(b.ease), t);
}

std::shared_ptr<AnimationSet> AnimationSet::parse(std::string_view text, std::string name,
                                                  std::string* error) {
    // Stores the reason if the caller asked for one and returns null, so a check can end the parse
    // in one statement. The partly built set is dropped with it: one bad key rejects the whole
    // text.
    auto fail = [&](std::string why) -> std::shared_ptr<AnimationSet> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    const auto anims = j.find("animations");
    if (anims == j.end() || !anims->is_object()) return fail("no \"animations\" object");
    auto set = std::make_shared<AnimationSet>();
    set->name = std::move(name);
    // The library's default object type sorts its keys, so the clips end up in name order, not in
    // the order of the text.
    for (const auto& [animName, a] : anims->items()) {
        if (!a.is_object()) return fail("animation \"" + animName + "\" is not an object");
        AnimationClip clip;
        clip.name = animName;
        float last = 0;
        const auto tracks = a.find("tracks");
        // An animation without tracks is accepted; it poses nothing but still runs for its
        // duration and completes.
        if (tracks != a.end()) {
            if (!tracks->is_array()) return fail("\"" + animName + "\": tracks must be a list");
            for (const auto& t : *tracks) {
                AnimationTrack track;
                if (!t.is_object()) return fail("\"" + animName + "\": a track is not an object");
                // A track without "node" gets an empty path, which rest() takes as the component's
                // own node. A missing property also becomes empty, but that matches no name and
                // fails below.
                track.node = t.value("node", std::string());
                const std::string prop = t.value("property", std::string());
                if (!propertyByName(prop, track.property))
                    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on the way out
                    return fail("\"" + animName + "\": unknown property \"" + prop + "\"");
                const auto keys = t.find("keys");
                if (keys == t.end() || !keys->is_array())
                    return fail("\"" + animName + "\": a track has no keys");
                for (const auto& k : *keys) {
                    if (!k.is_array() || k.size() < 2 || !k[0].is_number() || !k[1].is_number())
                        return fail("\"" + animName +
                                    "\": a key must be [time, value] or [time, value, ease]");
                    // The first key's ease is never used, since evaluate reads the ease of the
                    // later key of a pair.
                    AnimationKey key{k[0].get<float>(), k[1].get<float>(), static_cast<int>(Ease::Linear)};
                    if (k.size() > 2) {
                        if (!k[2].is_string() || !easeByName(k[2].get<std::string>(), key.ease))
                            return fail("\"" + animName + "\": unknown ease " + k[2].dump());
                    }
                    track.keys.push_back(key);
                }
                // evaluate needs the keys in time order. The sort is stable so that two keys at
                // the same time keep their written order and form a jump: with [0.3, 40] then
                // [0.3, 0], the value heads for 40 before 0.3 and is 0 from 0.3 on.
                std::stable_sort(
                    track.keys.begin(), track.keys.end(),
                    [](const AnimationKey& x, const AnimationKey& y) { return x.time < y.time; });
                if (!track.keys.empty()) last = std::max(last, track.keys.back().time);
                clip.tracks.push_back(std::move(track));
            }
        }
        const auto d = a.find("duration");
        // A negative duration becomes 0, and one that is not a number counts as missing, which
        // leaves the latest key time of all tracks. A duration shorter than the keys cuts them
        // off; a longer one holds the last values.
        clip.duration = (d != a.end() && d->is_number()) ? std::max(0.f, d->get<float>()) : last;
        set->clips.push_back(std::move(clip));
    }
    return set;
}

std::shared_ptr<AnimationSet> AnimationSet::load(const std::filesystem::path& file) {
    const auto read = assets::read(file);
    if (!read) {
        Log::errorf("Animation: cannot read {}", file.string());
        return nullptr;
    }
    const std::string& text = *read;
    std::string why;
    auto set = parse(text, file.stem().string(), &why);
    if (!set) Log::errorf("Animation: {}: {}", file.string(), why);
    return set;
}

// The match is exact, case included, unlike property and ease names. The result points into clips,
// so it holds only while the set lives and clips is not changed.
const AnimationClip* AnimationSet::find(std::string_view animation) const {
    for (const auto& c : clips)
        if (c.name == animation) return &c;
    return nullptr;
}

std::vector<std::string> AnimationSet::names() const {
    std::vector<std::string> out;
    for (const auto& c : clips) out.push_back(c.name);
    return out;
}

// ------------------------------------------------------------------ component

void SkeletonAnimation::describe(Fields<SkeletonAnimation>& f) {
    f.field("data", &SkeletonAnimation::data);
    f.field("animationName", &SkeletonAnimation::animationName);
    f.field("loop", &SkeletonAnimation::loop);
    f.field("timeScale", &SkeletonAnimation::timeScale);
}

bool SkeletonAnimation::Play(std::string_view animation, bool loopIt) {
    // A failed lookup returns before any state is touched, so the current clip plays on.
    const AnimationClip* c = data ? data->find(animation) : nullptr;
    if (!c) {
        Log::errorf("Animation: {} has no animation \"{}\" (on {})",
                    data ? data->name : std::string("no data"), animation,
                    node() ? node()->path() : std::string("?"));
        return false;
    }
    clip_ = c;
    // Keeps the set alive while clip_ points into it, even if data is replaced during playback.
    clipOwner_ = data;
    currentName_ = c->name;
    looping_ = loopIt;
    playing_ = true;
    time_ = 0;
    ++generation_;
    // Poses the nodes at time 0 at once instead of at the next Advance. Nodes that only the
    // previous clip moved stay as it left them, and queue_ is kept, so waiting entries follow this
    // clip.
    apply();
    return true;
}

void SkeletonAnimation::Queue(std::string_view animation, bool loopIt) {
    if (!isPlaying()) {
        Play(animation, loopIt);
        return;
    }
    // The name is looked up only when its turn comes, so an unknown one is reported then.
    queue_.emplace_back(std::string(animation), loopIt);
}

void SkeletonAnimation::Stop() {
    playing_ = false;
    queue_.clear();
}

// Covers the nodes of every clip played so far, not just the current one, and writes position,
// rotation and scale even where no track changed them. Playback goes on, so the next Advance poses
// the nodes again unless Stop was called.
void SkeletonAnimation::ResetPose() {
    for (auto& [path, r] : rests_) {
        Node* n = r.node.get();
        if (!n) continue;
        n->setLocalPosition(r.position);
        n->setLocalRotationZ(r.rotation);
        n->setLocalScale(r.scale);
        for (auto& [g, a] : r.alphas)
            if (auto* gr = static_cast<Graphic*>(g.get())) gr->color.a = a;
    }
}

// Ids count up from 1 and are not reused after a removal.
int SkeletonAnimation::AddCompleteListener(std::function<void(const std::string&)> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

// An unknown id changes nothing. A listener removed while complete is notifying is still called in
// that round, because complete walks a copy.
void SkeletonAnimation::RemoveCompleteListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
        listeners_.end());
}

// Captures the rest pose the first time a path is asked for, which must happen before apply writes
// to the node. Later clips reuse the entry, so repeated plays do not drift. The returned pointer
// survives further insertions because std::map does not move its elements; apply relies on that.
SkeletonAnimation::Rest* SkeletonAnimation::rest(const std::string& path) {
    auto it = rests_.find(path);
    if (it == rests_.end()) {
        Node* self = node();
        Node* n = !self ? nullptr : path.empty() ? self : self->find(path);
        Rest r;
        if (n) {
            r.node = n;
            r.position = n->localPosition();
            r.scale = n->localScale();
            r.rotation = n->localRotationZ();
            // Only the graphics present at this moment are faded later. They are stored as
            // Component refs, and since nothing else goes into alphas the static_cast back to
            // Graphic is valid.
            for (Graphic* g : n->GetComponents<Graphic>())
                r.alphas.emplace_back(Ref<Component>(g), g->color.a);
        } else if (self) {
            Log::warningf("Animation: {} has no node \"{}\" to animate", self->path(), path);
        }
        // A path that was not found is stored too, with an empty ref, so the warning comes once
        // and the path is not searched again.
        it = rests_.emplace(path, std::move(r)).first;
    }
    return it->second.node.get() ? &it->second : nullptr;
}

void SkeletonAnimation::apply() {
    if (!clip_) return;
    // Collect every property of a node first: x and y, or scaleX and scale, combine.
    struct Pose {
        // The defaults change nothing: zero offsets and factors of 1. The flags record which
        // properties have a track, so the others are not written and other code can drive them.
        Vec2 offset{0, 0};
        float rotation = 0;
        Vec2 scale{1, 1};
        float alpha = 1;
        bool moved = false, rotated = false, scaled = false, faded = false;
    };
    std::map<Rest*, Pose> poses;
    for (const auto& track : clip_->tracks) {
        Rest* r = rest(track.node);
        if (!r) continue;
        Pose& p = poses[r];
        const float v = track.evaluate(time_);
        switch (track.property) {
            case AnimProperty::X:
                p.offset.x = v;
                p.moved = true;
                break;
            case AnimProperty::Y:
                p.offset.y = v;
                p.moved = true;
                break;
            case AnimProperty::Rotation:
                p.rotation = v;
                p.rotated = true;
                break;
            case AnimProperty::Scale:
                // Scale factors multiply, so the order of tracks does not matter: scale 2 with
                // scaleX 1.5 gives 3 by 2. For the other properties a second track on the same
                // node replaces the first.
                p.scale = {p.scale.x * v, p.scale.y * v};
                p.scaled = true;
                break;
            case AnimProperty::ScaleX:
                p.scale.x *= v;
                p.scaled = true;
                break;
            case AnimProperty::ScaleY:
                p.scale.y *= v;
                p.scaled = true;
                break;
            case AnimProperty::Alpha:
                p.alpha = v;
                p.faded = true;
                break;
        }
    }
    for (auto& [r, p] : poses) {
        Node* n = r->node.get();
        if (!n) continue;
        if (p.moved)
            n->setLocalPosition({r->position.x + p.offset.x, r->position.y + p.offset.y, r->position.z});
        if (p.rotated) n->setLocalRotationZ(r->rotation + p.rotation);
        if (p.scaled) n->setLocalScale({r->scale.x * p.scale.x, r->scale.y * p.scale.y, r->scale.z});
        // Always computed from the stored alpha, not the current one, so fades do not build up: a
        // rest alpha of 0.8 at track value 0.5 gives 0.4 on every call.
        if (p.faded)
            for (auto& [g, a] : r->alphas)
                if (auto* gr = static_cast<Graphic*>(g.get())) gr->color.a = a * p.alpha;
    }
}

WaitUntil SkeletonAnimation::WaitForComplete() {
    Ref<SkeletonAnimation> self(this);
    // The counters are saved now and compared later. If no clip was ever played the wait ends at
    // once; after a clip has ended it lasts until the next Play. Stop changes neither counter, so
    // it does not end the wait.
    const unsigned gen = generation_, done = completions_;
    return wait_until([self, gen, done] {
        const SkeletonAnimation* a = self.get();
        return !a || a->completions_ != done || a->generation_ != gen || !a->clip_;
    });
}

void SkeletonAnimation::complete() {
    ++completions_;
    // A copy, because a listener that calls Play overwrites currentName_ while the name is still
    // being passed around.
    const std::string name = currentName_;
    const unsigned gen = generation_;
    auto listeners = listeners_;  // a listener may add or remove listeners
    for (auto& [id, fn] : listeners)
        if (fn) fn(name);
    if (generation_ != gen || playing_) return;  // a listener started something, or it loops
    if (!queue_.empty()) {
        // The entry is copied and removed before Play, so the name outlives the erase and the
        // entry cannot run twice.
        auto [next, loopIt] = queue_.front();
        queue_.erase(queue_.begin());
        Play(next, loopIt);
    }
}

void SkeletonAnimation::Advance(float dt) {
    if (!isPlaying()) return;
    // A negative timeScale freezes the clip rather than running it backwards.
    time_ += std::max(0.f, dt * timeScale);
    const float d = clip_->duration;
    if (time_ < d) {
        apply();
        return;
    }
    // A looping clip of duration 0 goes to the one-shot path below, since subtracting 0 would
    // never bring time_ under d.
    if (looping_ && d > 0) {
        // Every round that ended in this step completes once.
        int rounds = 0;
        // With d = 0.5 and time_ = 1.25 this gives 2 rounds and leaves 0.25. The cap bounds the
        // work when a step is huge compared with the clip.
        while (time_ >= d && rounds < 1000) {
            time_ -= d;
            ++rounds;
        }
        apply();
        const unsigned gen = generation_;
        // Ends early when a listener plays another clip or calls Stop, so the remaining rounds are
        // not reported for a clip that is no longer running.
        for (int i = 0; i < rounds && generation_ == gen && playing_; ++i) complete();
        return;
    }
    // Samples the final pose exactly at the end. The overshoot is dropped, so a queued clip starts
    // from 0.
    time_ = d;
    apply();
    // Must come before complete, which reads playing_ to tell an ended clip from a looping one. It
    // also lets a listener's Queue call start its clip at once.
    playing_ = false;
    complete();
}

void SkeletonAnimation::Start() {
    // A clip started by other code before Start is left running.
    if (!animationName.empty() && !isPlaying()) Play(animationName, loop);
}

void SkeletonAnimation::Update() {
    Advance(Time::deltaTime());
}

void registerFxComponents() {
    // A loader already registered for AnimationSet is kept.
    if (!Resources::hasLoader<AnimationSet>())
        Resources::registerLoader<AnimationSet>(
            "AnimationSet", {".json"}, [](const std::filesystem::path& f) { return AnimationSet::load(f); });
    ComponentRegistry::add<ParticleSystem>("ParticleSystem");
    ComponentRegistry::add<SkeletonAnimation>("SkeletonAnimation");
}

}  // namespace eng
