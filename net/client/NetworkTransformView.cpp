/*
 * Sends position then rotation on the writing side; on the reading side it stores them as targets
 * that Update approaches each frame on views that are not ours.
 */
#include "net/client/NetworkTransformView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "net/client/NetworkView.h"

namespace net {

void NetworkTransformView::OnSerializeView(NetworkStream& stream, bool isWriting) {
    engine::Transform& t = transform();
    if (isWriting) {
        stream.SendNext(t.position());
        stream.SendNext(t.rotation());
        return;
    }
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool gotPosition = stream.ReceiveNext(position);
    bool gotRotation = stream.ReceiveNext(rotation);
    // Read before the targets change; afterwards a first pose would look like a later one and
    // glide in from the spawn point.
    bool first = !targetPosition_;
    if (gotPosition) targetPosition_ = position;
    if (gotRotation) targetRotation_ = rotation.Normalized();
    if (first && gotPosition) t.SetPosition(position);
    if (first && gotRotation) t.SetRotation(rotation.Normalized());
}

void NetworkTransformView::Update() {
    NetworkView* view = networkView();
    if (!view || view->IsMine()) return;
    engine::Transform& t = transform();
    float dt = engine::Time::DeltaTime();
    // The exponential makes the glide independent of frame rate: rate 15 at dt 1/60 closes 1 -
    // exp(-0.25), about 22% of the gap.
    auto blend = [dt](float rate) { return rate <= 0 ? 1.0f : 1.0f - std::exp(-rate * dt); };
    if (targetPosition_) t.SetPosition(engine::Vector3::Lerp(t.position(), *targetPosition_, blend(positionSmoothing)));
    if (targetRotation_)
        t.SetRotation(engine::Quaternion::Slerp(t.rotation(), *targetRotation_, blend(rotationSmoothing)));
}

}  // namespace net
