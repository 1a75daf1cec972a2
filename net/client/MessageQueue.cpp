/*
 * Keeps messages in arrival order while the queue is paused, and the scene load that may be
 * pausing it. Hold appends and PopHeld takes the oldest. A stored load operation keeps IsRunning
 * false until EndSceneLoad drops it.
 */
#include "net/client/MessageQueue.h"

#include "engine/core/Log.h"

namespace net {

bool MessageQueue::Hold(Message message) {
    if (held_.size() >= kMaxHeld) {
        if (!overflowLogged_)
            engine::LogError("Network: " + std::to_string(kMaxHeld) +
                             " messages held while the message queue is paused; dropping newer ones");
        overflowLogged_ = true;
        return false;
    }
    held_.push_back(std::move(message));
    return true;
}

Message MessageQueue::PopHeld() {
    // The caller must have checked HasHeld(), as front() on an empty deque is undefined.
    Message m = std::move(held_.front());
    held_.pop_front();
    // Once drained, the next overflow is logged again.
    if (held_.empty()) overflowLogged_ = false;
    return m;
}

void MessageQueue::BeginSceneLoad(engine::AsyncOperationPtr op, std::string sceneName) {
    sceneLoad_ = std::move(op);
    sceneName_ = std::move(sceneName);
}

void MessageQueue::EndSceneLoad() {
    if (sceneLoad_ && sceneLoad_->failed())
        engine::LogError("Network scene load of \"" + sceneName_ + "\" failed: " + sceneLoad_->error());
    sceneLoad_.reset();
    sceneName_.clear();
}

float MessageQueue::SceneLoadProgress() const {
    if (!sceneLoad_) return 1.0f;
    return sceneLoad_->isDone() ? 1.0f : sceneLoad_->progress();
}

// Leaves userRunning_ alone: a pause set by the game outlasts a disconnection.
void MessageQueue::Clear() {
    held_.clear();
    sceneLoad_.reset();
    sceneName_.clear();
    overflowLogged_ = false;
}

}  // namespace net
