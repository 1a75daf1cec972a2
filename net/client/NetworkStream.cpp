/*
 * Carries a flat list of untagged slots: a writer appends with SendNext, and a reader walks the
 * list with next_, so both sides must use the same order and count.
 */
#include "net/client/NetworkStream.h"

#include "engine/core/Log.h"

namespace net {

void NetworkStream::SendNext(Value value) {
    if (!writing_) {
        engine::LogWarning("NetworkStream: SendNext while reading is ignored");
        return;
    }
    values_.push_back(std::move(value));
}

const Value* NetworkStream::ReceiveNext() {
    if (writing_) return nullptr;
    const Value* v = Peek();
    // At the end next_ stays put, so further reads keep returning null.
    if (v) ++next_;
    return v;
}

// The slot is consumed before its type is checked. If slot 0 holds a string, this returns false
// and the next read still gets slot 1.
bool NetworkStream::ReceiveNext(float& out) {
    const Value* v = ReceiveNext();
    auto got = v ? v->GetFloat() : std::nullopt;
    return got ? (out = *got, true) : false;
}
bool NetworkStream::ReceiveNext(bool& out) {
    const Value* v = ReceiveNext();
    auto got = v ? v->GetBool() : std::nullopt;
    return got ? (out = *got, true) : false;
}
bool NetworkStream::ReceiveNext(std::int32_t& out) {
    const Value* v = ReceiveNext();
    auto got = v ? v->GetInt() : std::nullopt;
    return got ? (out = *got, true) : false;
}
bool NetworkStream::ReceiveNext(engine::Vector3& out) {
    const Value* v = ReceiveNext();
    auto got = v ? v->GetVector3() : std::nullopt;
    return got ? (out = *got, true) : false;
}
bool NetworkStream::ReceiveNext(engine::Quaternion& out) {
    const Value* v = ReceiveNext();
    auto got = v ? v->GetQuaternion() : std::nullopt;
    return got ? (out = *got, true) : false;
}
bool NetworkStream::ReceiveNext(std::string& out) {
    const Value* v = ReceiveNext();
    const std::string* got = v ? v->GetString() : nullptr;
    return got ? (out = *got, true) : false;
}

}  // namespace net
