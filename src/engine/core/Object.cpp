/*
 * Numbers each Object from a global counter and creates its LifeBlock on the first request, so
 * unwatched objects allocate none.
 */
#include "engine/core/Object.h"

namespace eng {

namespace {
std::uint64_t g_nextId = 1;
}

void detail::releaseLife(LifeBlock* block) {
    if (--block->holders == 0) delete block;
}

Object::Object() : id_(g_nextId++) {}
Object::Object(const Object&) : id_(g_nextId++) {}

Object::~Object() {
    if (life_) {
        life_->obj = nullptr;
        detail::releaseLife(life_);
    }
}

detail::LifeBlock* Object::lifeBlock_() const {
    // The initial holder is the object itself.
    if (!life_) life_ = new detail::LifeBlock{const_cast<Object*>(this), 1};
    return life_;
}

}  // namespace eng
