#pragma once
// An offscreen picture for the scene: drawn at a fraction of the window's size and
// optionally multisampled, then laid over the window by one full-screen pass that
// may grade it (the post-processing of the higher graphics levels).
#include <string>

#include "platform/GlProgram.h"

namespace platform {

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget();

    bool Create(std::string* error);
    // Sized (and multisampled) as asked, and bound for drawing. False when the driver
    // cannot make it: the caller draws straight to the window then.
    bool Begin(int width, int height, int samples);
    // Onto the window's own framebuffer at its size; grade 0..1 is the post-processing.
    void Present(int windowWidth, int windowHeight, float grade);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();

    GlProgram program_;
    GlQuad quad_;
    unsigned resolveFbo_ = 0, colorTexture_ = 0, depthRb_ = 0;
    unsigned msaaFbo_ = 0, msaaColorRb_ = 0, msaaDepthRb_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool failed_ = false;
};

}  // namespace platform
