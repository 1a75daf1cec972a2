#pragma once
// Incoming server messages held while the queue is paused: by the game
// (SetIsMessageQueueRunning(false)) or by a network scene load, which pauses it until
// the load has finished and its scene-loaded handlers have run.
#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "net/codec/Protocol.h"

namespace net {

class MessageQueue {
public:
    static constexpr std::size_t kMaxHeld = 8192;

    bool IsRunning() const { return userRunning_ && !sceneLoad_; }
    void SetUserRunning(bool running) { userRunning_ = running; }
    bool UserRunning() const { return userRunning_; }

    // False (and logged once per pause) when the queue is full: the message is dropped.
    bool Hold(Message message);
    bool HasHeld() const { return !held_.empty(); }
    std::size_t HeldCount() const { return held_.size(); }
    Message PopHeld();

    void BeginSceneLoad(engine::AsyncOperationPtr op, std::string sceneName);
    // The load is over (done or failed); its scene-loaded handlers ran in that frame.
    bool SceneLoadFinished() const { return sceneLoad_ && (sceneLoad_->isDone() || sceneLoad_->failed()); }
    bool SceneLoadRunning() const { return sceneLoad_ != nullptr; }
    void EndSceneLoad();
    float SceneLoadProgress() const;

    void Clear();

private:
    bool userRunning_ = true;
    engine::AsyncOperationPtr sceneLoad_;
    std::string sceneName_;
    std::deque<Message> held_;
    bool overflowLogged_ = false;
};

}  // namespace net
