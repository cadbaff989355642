#pragma once
// A list of listeners raised by UI components (button clicks, toggle and input-field changes,
// link clicks), on top of Signal: listeners added while the event is raised are called from the
// next time on; one removed while it is raised is not called any more. Main thread only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"

namespace eng {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    // Returns an id for RemoveListener (screens unsubscribe on close).
    Id AddListener(Listener fn) {
        ids_.push_back({++lastId_, signal_.connect(std::move(fn))});
        return lastId_;
    }
    void RemoveListener(Id id) {
        std::erase_if(ids_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() {
        ids_.clear();
        signal_.disconnectAll();
    }
    std::size_t listenerCount() const { return signal_.size(); }

    // Scoped alternatives to AddListener: off when the connection (or `owner`) goes.
    template <class F>
    Connection connect(F&& fn) {
        return signal_.connect(std::forward<F>(fn));
    }
    template <class F>
    Connection connect(const Object* owner, F&& fn) {
        return signal_.connect(owner, std::forward<F>(fn));
    }

    void Invoke(Args... args) const { signal_.emit(args...); }

    // Copies made by instancing start without listeners (they belong to the original's owner).
    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

private:
    struct Entry {
        Id id;
        Connection connection;
    };
    Signal<Args...> signal_;
    std::vector<Entry> ids_;
    Id lastId_ = 0;
};

}  // namespace eng
