/*
 * Manages the handler slots behind Signal by reference count. An emit asks callable for each slot,
 * while unlink only marks one as dead. Marked slots are removed by compact, which runs only while
 * emitting_ is 0, because a running emit walks slots_ by index. A slot is freed once both the list
 * and its Connection have let go.
 */
#include "engine/core/Signal.h"

#include <algorithm>

namespace eng {
namespace detail {

void retainSlot(SlotBase* s) {
    ++s->refs;
}

void releaseSlot(SlotBase* s) {
    if (--s->refs == 0) delete s;
}

void SignalCore::add(SlotBase* s) {
    // Drop what died since the last emit, so a signal that is rarely emitted does not collect
    // handlers of destroyed owners.
    if (emitting_ == 0 && !slots_.empty()) {
        for (SlotBase* o : slots_) {
            if (o->linked && !o->live()) {
                o->linked = false;
                dirty_ = true;
            }
        }
        compact();
    }
    s->core = this;
    // This reference belongs to the list, separate from the Connection's.
    retainSlot(s);
    slots_.push_back(s);
}

void SignalCore::unlink(SlotBase* s) {
    if (!s->linked) return;
    s->linked = false;
    dirty_ = true;
    if (emitting_ == 0) compact();
}

void SignalCore::unlinkAll() {
    for (SlotBase* s : slots_) s->linked = false;
    dirty_ = !slots_.empty();
    if (emitting_ == 0) compact();
}

std::size_t SignalCore::liveCount() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](SlotBase* s) { return s->live(); }));
}

SlotBase* SignalCore::callable(std::size_t i) {
    SlotBase* s = slots_[i];
    if (!s->linked) return nullptr;
    // owned stays true after the owner dies, which tells a dead owner from a handler connected
    // without one.
    if (s->owned && !s->owner) {
        s->linked = false;
        dirty_ = true;
        return nullptr;
    }
    return s;
}

void SignalCore::compact() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(slots_, [](SlotBase* s) {
        if (s->linked) return false;
        s->core = nullptr;
        s->clear();
        releaseSlot(s);
        return true;
    });
}

// A running emit's EmitScope holds its own reference, so the core and the executing handler
// outlast this call.
void SignalCore::close(SignalCore* core) {
    core->closed_ = true;
    for (SlotBase* s : core->slots_) {
        s->linked = false;
        s->core = nullptr;
    }
    releaseCore(core);
}

SignalCore::EmitScope::~EmitScope() {
    // With nested emits only the outermost compacts. A closed core leaves its slots to the
    // destructor.
    if (--c_->emitting_ == 0 && !c_->closed_) c_->compact();
    releaseCore(c_);
}

void SignalCore::releaseCore(SignalCore* c) {
    if (--c->refs_ == 0) delete c;
}

SignalCore::~SignalCore() {
    for (SlotBase* s : slots_) {
        s->core = nullptr;
        s->clear();
        releaseSlot(s);
    }
}

}  // namespace detail

void Connection::disconnect() {
    if (!slot_) return;
    if (slot_->core) slot_->core->unlink(slot_);
    detail::releaseSlot(std::exchange(slot_, nullptr));
}

void Connection::release() {
    if (slot_) detail::releaseSlot(std::exchange(slot_, nullptr));
}

}  // namespace eng
