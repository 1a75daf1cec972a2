#pragma once
// Per-object state streaming. The owner's copy writes its observed components at the
// serialization rate; the other copies read what it wrote, in the same order.
#include <cstddef>
#include <optional>
#include <string>

#include "net/codec/Codec.h"

namespace net {

class NetworkStream {
public:
    // Writing: starts empty.
    NetworkStream() : writing_(true) {}
    // Reading: over the values that arrived.
    explicit NetworkStream(ValueArray values) : writing_(false), values_(std::move(values)) {}

    bool IsWriting() const { return writing_; }
    bool IsReading() const { return !writing_; }

    // Writing only (ignored, with a log line, while reading).
    void SendNext(Value value);
    // Reading: the next value, or null when the owner wrote fewer.
    const Value* ReceiveNext();
    // Typed reads consume one value (keeping later readers in step) and return false,
    // leaving out untouched, when it is missing, of another type or not finite.
    bool ReceiveNext(float& out);
    bool ReceiveNext(bool& out);
    bool ReceiveNext(std::int32_t& out);
    bool ReceiveNext(engine::Vector3& out);
    bool ReceiveNext(engine::Quaternion& out);
    bool ReceiveNext(std::string& out);

    std::size_t Count() const { return values_.size(); }
    const ValueArray& Values() const { return values_; }
    ValueArray TakeValues() { return std::move(values_); }

private:
    const Value* Peek() const { return next_ < values_.size() ? &values_[next_] : nullptr; }
    bool writing_;
    ValueArray values_;
    std::size_t next_ = 0;
};

// A component whose state travels with its object's network view.
class NetworkObserved {
public:
    virtual ~NetworkObserved() = default;
    virtual void OnSerializeView(NetworkStream& stream, bool isWriting) = 0;
};

}  // namespace net
