#pragma once
// Signal<Args...>: a list of handlers called in connection order. Each connect() returns a
// Connection that disconnects when it goes out of scope; release() leaves the handler in place
// for as long as the signal lives. A handler connected with an owner (a Node or Component) is
// skipped once the owner is destroyed, so it never runs on a dead object; what it captured is
// freed at the signal's next emit or connect.
//
//   eng::Connection c = button->onClick.connect([&] { ... });  // off again with `c`
//   click.connect(this, [this] { Close(); }).release();         // off when `this` dies
//
// During an emit: handlers connected take part from the next emit on; a handler disconnected
// (or whose owner dies) is not called any more; the signal itself may be destroyed, which ends
// the emit. Connections that outlive their signal become inert. An emit allocates nothing
// beyond what copying the arguments takes.
// Main thread only: nothing here is synchronised.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SmallFunction.h"

namespace eng {

namespace detail {

class SignalCore;

// One connected handler, shared between its signal's list and its Connection.
struct SlotBase {
    virtual ~SlotBase() = default;
    // Destroys the handler (and what it captured) once it can no longer be called.
    virtual void clear() = 0;
    // Still to be called: not disconnected, signal alive, owner (if any) alive.
    bool live() const { return linked && (!owned || owner); }

    std::uint32_t refs = 0;
    bool linked = true;
    bool owned = false;
    Ref<Object> owner;
    SignalCore* core = nullptr;  // null once the signal is gone
};

void retainSlot(SlotBase* s);
void releaseSlot(SlotBase* s);

// The list behind a Signal. Kept apart from the Signal object so that an emit survives the
// signal being destroyed by one of its own handlers.
class SignalCore {
public:
    void add(SlotBase* s);
    void unlink(SlotBase* s);
    void unlinkAll();
    std::size_t liveCount() const;
    // Called by ~Signal: unlinks everything and lets go of the core.
    static void close(SignalCore* core);

    // Holds the core for the length of one emit; slots are only removed from the list when no
    // emit is running, so indices stay valid.
    class EmitScope {
    public:
        explicit EmitScope(SignalCore* c) : c_(c) {
            ++c_->refs_;
            ++c_->emitting_;
        }
        ~EmitScope();
        EmitScope(const EmitScope&) = delete;
        EmitScope& operator=(const EmitScope&) = delete;

    private:
        SignalCore* c_;
    };

    // Slot i, or null when it must not be called. A slot whose owner died is unlinked here.
    SlotBase* callable(std::size_t i);
    std::size_t size() const { return slots_.size(); }
    bool closed() const { return closed_; }

private:
    ~SignalCore();
    void compact();
    static void releaseCore(SignalCore* c);

    std::vector<SlotBase*> slots_;  // each holds one reference
    std::uint32_t refs_ = 1;        // the signal, plus one per running emit
    std::uint32_t emitting_ = 0;
    bool dirty_ = false;   // unlinked slots are waiting to be removed
    bool closed_ = false;  // the signal is gone
};

template <class... Args>
struct Slot final : SlotBase {
    template <class F>
    explicit Slot(F&& f) : fn(std::forward<F>(f)) {}
    // Shared by reference count between a signal and its connections; never copied or moved.
    Slot(const Slot&) = delete;
    Slot(Slot&&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot& operator=(Slot&&) = delete;
    void clear() override { fn.reset(); }
    SmallFunction<void(Args...), 32> fn;
};

template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

// Empty std::functions and null pointers are not connected.
template <class F>
bool isEmptyCallable(const F& f) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value)
        return !f;
    else
        return false;
}

}  // namespace detail

// A handler's place in a signal. Move-only; disconnects when destroyed unless released.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(Connection&& o) noexcept : slot_(std::exchange(o.slot_, nullptr)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            slot_ = std::exchange(o.slot_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    // The handler will not be called again. Harmless when already disconnected.
    void disconnect();
    // The handler would still be called: not disconnected, its signal and owner alive.
    bool connected() const { return slot_ && slot_->live(); }
    // Lets go without disconnecting: the handler stays until the signal or its owner dies.
    void release();

private:
    template <class...>
    friend class Signal;
    explicit Connection(detail::SlotBase* s) : slot_(s) { detail::retainSlot(s); }
    detail::SlotBase* slot_ = nullptr;
};

template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(Signal&& o) noexcept : core_(std::exchange(o.core_, nullptr)) {}
    Signal& operator=(Signal&& o) noexcept {
        if (this != &o) {
            if (core_) detail::SignalCore::close(core_);
            core_ = std::exchange(o.core_, nullptr);
        }
        return *this;
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        if (core_) detail::SignalCore::close(core_);
    }

    template <class F>
    requires std::is_invocable_v < std::decay_t<F>
    &, Args... > Connection connect(F&& fn) { return add(nullptr, std::forward<F>(fn)); }
    // Dropped automatically once `owner` is destroyed. A null owner connects nothing.
    template <class F>
    requires std::is_invocable_v < std::decay_t<F>
    &, Args... > Connection connect(const Object* owner, F&& fn) {
        if (!owner) return {};
        return add(owner, std::forward<F>(fn));
    }

    // Calls every live handler in connection order.
    void emit(Args... args) const {
        // Only `core` is used from here on: a handler may destroy this signal.
        detail::SignalCore* core = core_;
        if (!core) return;
        detail::SignalCore::EmitScope scope(core);
        const std::size_t n = core->size();
        for (std::size_t i = 0; i < n && !core->closed(); ++i)
            if (auto* s = core->callable(i)) static_cast<detail::Slot<Args...>*>(s)->fn(args...);
    }
    void operator()(Args... args) const { emit(args...); }

    // Handlers that would be called now.
    std::size_t size() const { return core_ ? core_->liveCount() : 0; }
    bool empty() const { return size() == 0; }
    void disconnectAll() {
        if (core_) core_->unlinkAll();
    }

private:
    template <class F>
    Connection add(const Object* owner, F&& fn) {
        using D = std::decay_t<F>;
        if (detail::isEmptyCallable<D>(fn)) return {};
        if (!core_) core_ = new detail::SignalCore;
        auto* s = new detail::Slot<Args...>(std::forward<F>(fn));
        if (owner) {
            s->owned = true;
            s->owner = const_cast<Object*>(owner);
        }
        Connection c(s);
        core_->add(s);
        return c;
    }

    detail::SignalCore* core_ = nullptr;  // made by the first connect
};

}  // namespace eng
