/*
 * Numbers objects from 1 upward and counts each death once, even if MarkDead ran before the
 * destructor.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t nextId = 1;
}

Object::Object() : life_(std::make_shared<detail::Life>()), id_(nextId++) {}

Object::~Object() { MarkDead(); }

void Object::MarkDead() {
    if (!life_->alive) return;
    life_->alive = false;
    ++deaths_;
}

}  // namespace engine
