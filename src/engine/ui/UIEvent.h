#pragma once
// A list of listeners raised by UI components (button clicks, toggle and input-field changes,
// link clicks). Listeners added or removed while the event is raised take effect next time.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    // Returns an id for RemoveListener (screens unsubscribe on close).
    Id AddListener(Listener fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void RemoveListener(Id id) { std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto copy = listeners_;  // a listener may change the list
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

    // Copies made by instancing start without listeners (they belong to the original's owner).
    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Id lastId_ = 0;
};

}  // namespace eng
