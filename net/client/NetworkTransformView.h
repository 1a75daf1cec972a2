#pragma once
// Streams its object's position and rotation from the owner's copy; the other copies
// take the first pose at once and then glide towards each newer one.
#include <optional>

#include "engine/core/Math.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkStream.h"

namespace net {

class NetworkTransformView final : public NetworkBehaviour, public NetworkObserved {
public:
    // Fraction of the remaining gap closed per second, as an exponential rate; 0 snaps.
    float positionSmoothing = 15.0f;
    float rotationSmoothing = 15.0f;

    void OnSerializeView(NetworkStream& stream, bool isWriting) override;
    void Update() override;

    bool HasReceived() const { return targetPosition_.has_value(); }

private:
    std::optional<engine::Vector3> targetPosition_;
    std::optional<engine::Quaternion> targetRotation_;
};

}  // namespace net
