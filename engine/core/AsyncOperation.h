#pragma once
// Something that finishes later (a scene load, an asset load, a service call).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Scene loads stop at 0.9 until this is true.
    bool allowSceneActivation = true;

    // Runs at once when already done.
    void OnCompleted(std::function<void(AsyncOperation&)> fn);

    // For whoever drives the operation.
    void SetProgress(float p) { progress_ = p; }
    void Complete();
    void Fail(std::string error);

private:
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
