/*
 * Simulates short-lived particles and draws them as one mesh of quads. Play resets the cycle
 * clock, and Update passes frame time to Simulate, which first ages and moves particles_, then
 * emits new ones by burst and by rate through Emit and spawn. playing_ gates only the emission, so
 * particles already out keep moving after a plain Stop. nextBurst_ only walks forward within a
 * cycle, so bursts has to be in time order.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"

namespace eng {

namespace {

// Accepts the two ends in either order. Equal ends draw no random number, so changing a fixed
// value into a range shifts the seeded sequence for everything drawn later.
float between(Vec2 range) {
    const float lo = std::min(range.x, range.y), hi = std::max(range.x, range.y);
    return lo == hi ? lo : Random::range(lo, hi);
}

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleSystem::describe(Fields<ParticleSystem>& f) {
    f.base<Graphic>();
    f.field("duration", &ParticleSystem::duration);
    f.field("looping", &ParticleSystem::looping);
    f.field("playOnAwake", &ParticleSystem::playOnAwake);
    f.field("maxParticles", &ParticleSystem::maxParticles);
    f.field("rateOverTime", &ParticleSystem::rateOverTime);
    f.field("bursts", &ParticleSystem::bursts);
    f.field("startLifetime", &ParticleSystem::startLifetime);
    f.field("startSpeed", &ParticleSystem::startSpeed);
    f.field("startSize", &ParticleSystem::startSize);
    f.field("startRotation", &ParticleSystem::startRotation);
    f.field("angularVelocity", &ParticleSystem::angularVelocity);
    f.field("direction", &ParticleSystem::direction);
    f.field("spread", &ParticleSystem::spread);
    f.field("radius", &ParticleSystem::radius);
    f.field("gravity", &ParticleSystem::gravity);
    f.field("startColor", &ParticleSystem::startColor);
    f.field("endColor", &ParticleSystem::endColor);
    f.field("endSize", &ParticleSystem::endSize);
    f.field("sprite", &ParticleSystem::sprite);
}

void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
    // Sorts the public setting in place. Bursts added out of order while playing are not sorted
    // until the next Play.
    std::sort(bursts.begin(), bursts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    // Bursts at time 0 come out at once, not a frame later.
    Simulate(0);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
    // When the limit is reached the new particle is dropped and no old one is replaced. A negative
    // maxParticles counts as 0.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    // The spread is centred on direction: 90 with a spread of 60 gives angles from 60 to 120
    // degrees.
    const float angle = (direction + (Random::value() - 0.5f) * spread) * kDeg2Rad;
    const float speed = between(startSpeed);
    p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
    if (radius > 0) {
        // The square root spreads particles evenly over the circle's area. Without it they would
        // crowd the centre; with it, half the radius holds a quarter of them.
        const float a = Random::value() * 2 * kPi, r = radius * std::sqrt(Random::value());
        p.pos = {std::cos(a) * r, std::sin(a) * r};
    }
    // The lower bound keeps age / life in draw from dividing by zero.
    p.life = std::max(1e-3f, between(startLifetime));
    p.size = between(startSize);
    p.rotation = between(startRotation);
    p.spin = between(angularVelocity);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    dt = std::max(0.f, dt);
    // Move and age what is alive, dropping the dead (order does not matter for drawing).
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap and i stays put, so the moved one is still aged in
            // this pass.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so this step's gravity already affects the move.
        p.vel += gravity * dt;
        p.pos += p.vel * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (!playing_) return;
    // A zero duration would make every step 0 and the loop below would never end when looping.
    const float cycle = std::max(1e-3f, duration);
    float left = dt;
    // Walk through the cycle, wrapping when looping, so bursts are never skipped by a long frame.
    do {
        // Stops at the cycle's end: at 0.75 of a 1 second cycle, a dt of 0.5 becomes a step of
        // 0.25, a wrap, then another 0.25.
        const float step = std::min(left, cycle - cycleTime_);
        const float end = cycleTime_ + step;
        // The small tolerance absorbs rounding in the summed time. A burst set later than the
        // cycle's end is never reached.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].x <= end + 1e-6f) {
            Emit(static_cast<int>(std::lround(bursts[nextBurst_].y)));
            ++nextBurst_;
        }
        // Carries the fraction over so low rates still emit: at 10 per second and steps of 0.25,
        // the first yields 2 and keeps 0.5, the next yields 3.
        emitCarry_ += rateOverTime * step;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        cycleTime_ = end;
        left -= step;
        if (cycleTime_ >= cycle - 1e-6f) {
            if (!looping) {
                playing_ = false;
                break;
            }
            cycleTime_ = 0;
            nextBurst_ = 0;
            // With no time left the outer loop ends here, so these bursts would wait a frame.
            // Advancing nextBurst_ keeps the next call from firing them twice.
            if (left <= 0) {
                // A burst at time 0 of the next cycle fires now.
                while (nextBurst_ < bursts.size() && bursts[nextBurst_].x <= 1e-6f) {
                    Emit(static_cast<int>(std::lround(bursts[nextBurst_].y)));
                    ++nextBurst_;
                }
            }
        }
    } while (left > 1e-7f);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Clearing here means a re-enabled system starts empty, and it emits again by itself only with
    // playOnAwake.
    Stop(true);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::draw(DrawContext& ctx) {
    Node* n = node();
    if (!n || !ctx.renderer || particles_.empty()) return;
    const Color tint = drawColor();
    // Clearing keeps the capacity, so later frames can reuse the memory.
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles_.size() * 4);
    indices_.reserve(particles_.size() * 6);
    static constexpr Vec2 kCorner[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    static constexpr gfx::Vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float biggest = 0;
    // Takes the larger axis, so an unevenly scaled node still gets enough raster detail.
    const float outScale =
        Screen::scale() * std::max(std::fabs(n->lossyScale().x), std::fabs(n->lossyScale().y));
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.life, 0.f, 1.f);
        // Size blends linearly: 20 units with endSize 0.5 is 15 at half life.
        const float size = p.size * (1 + (endSize - 1) * t);
        Color c = mul(lerp(startColor, endColor, t), tint);
        c.a *= ctx.alpha;
        if (c.a <= 0 || size <= 0) continue;
        biggest = std::max(biggest, size * outScale);
        const float a = p.rotation * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        // Taken before the four corners are added, so the indices of both triangles point at this
        // particle's own vertices.
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 local{p.pos.x + (kCorner[k].x * cs - kCorner[k].y * sn) * size,
                             p.pos.y + (kCorner[k].x * sn + kCorner[k].y * cs) * size};
            vertices_.push_back({Screen::worldToOutput(n->transformPoint(local)), gfx::Color(c), kUv[k]});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    // Vector art is rasterized once at the size of the biggest particle.
    ctx.renderer->drawMesh(sprite ? sprite.get() : Sprite::white().get(), vertices_, indices_,
                           {biggest, biggest});
}

}  // namespace eng
