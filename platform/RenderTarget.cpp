/*
 * Lets the scene be drawn into an offscreen texture, then stretches that texture over the window
 * with one shader pass. Create builds the program and quad once. In each frame Begin makes or
 * reuses the framebuffers and binds the one to draw into, the caller draws, and Present resolves
 * multisampling and fills the window. The buffers are rebuilt only when the size or sample count
 * changes, and failed_ makes later Begin calls return false at once.
 */
#include "platform/RenderTarget.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace platform {
namespace {

// The corner is the texture coordinate as it stands and, doubled less 1, the clip position: (0, 1)
// lands at (-1, 1), the top left.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
out vec2 vUv;
void main() {
    vUv = aCorner;
    gl_Position = vec4(aCorner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The grade: a touch more contrast, and corners that fall off towards the edges.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform float uGrade;
out vec4 frag;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    vec3 graded = clamp((c - 0.5) * 1.08 + 0.5, 0.0, 1.0);
    float d = distance(vUv, vec2(0.5)) * 1.41421;
    graded *= 1.0 - 0.35 * smoothstep(0.5, 1.0, d);
    frag = vec4(mix(c, graded, uGrade), 1.0);
}
)";

}  // namespace

// The GL context has to be current still when this runs.
RenderTarget::~RenderTarget() { Release(); }

bool RenderTarget::Create(std::string* error) {
    if (!program_.Build(kVertex, kFragment, error)) return false;
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    quad_.Create(corners);
    return true;
}

// Works on a partly built target too, since zero names are skipped. Zeroing the size makes the
// next Begin rebuild; failed_ is left as it is.
void RenderTarget::Release() {
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    unsigned rbs[] = {depthRb_, msaaColorRb_, msaaDepthRb_};
    for (unsigned rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    resolveFbo_ = msaaFbo_ = colorTexture_ = depthRb_ = msaaColorRb_ = msaaDepthRb_ = 0;
    width_ = height_ = samples_ = 0;
}

bool RenderTarget::Begin(int width, int height, int samples) {
    // An empty size is refused without setting failed_, so a later call with a real size can still
    // succeed.
    if (failed_ || width <= 0 || height <= 0) return false;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison below; otherwise a request above the driver's limit would
    // differ from samples_ and rebuild the buffers every frame. The inner max keeps the upper
    // bound from falling below 1, as std::clamp requires.
    samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    if (width != width_ || height != height_ || samples != samples_) {
        Release();
        glGenTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps; with this single level the texture would
        // count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
        // Needed on the resolve framebuffer because the scene is drawn straight into it when there
        // is no multisampling.
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete && samples > 1) {
            glGenFramebuffers(1, &msaaFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
            glGenRenderbuffers(1, &msaaColorRb_);
            // A multisampled renderbuffer cannot be read by Present's sampler2D, hence the
            // separate colour texture to resolve into.
            glBindRenderbuffer(GL_RENDERBUFFER, msaaColorRb_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColorRb_);
            glGenRenderbuffers(1, &msaaDepthRb_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepthRb_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepthRb_);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                // Without multisampling rather than without the picture.
                glDeleteFramebuffers(1, &msaaFbo_);
                glDeleteRenderbuffers(1, &msaaColorRb_);
                glDeleteRenderbuffers(1, &msaaDepthRb_);
                // A zero msaaFbo_ is what sends both the final bind and Present down the
                // single-sample path.
                msaaFbo_ = msaaColorRb_ = msaaDepthRb_ = 0;
            }
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (!complete) {
            engine::LogWarning(
                "window: no offscreen picture for the scene; it is drawn at the window's size, ungraded");
            Release();
            // Set for good, so the warning is logged once and not in each frame.
            failed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        width_ = width;
        height_ = height;
        // Keeps the clamped request even when multisampling was dropped above, so the failed
        // attempt is not repeated every frame.
        samples_ = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : resolveFbo_);
    glViewport(0, 0, width_, height_);
    return true;
}

void RenderTarget::Present(int windowWidth, int windowHeight, float grade) {
    if (msaaFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // The blit averages the samples of each pixel. Both rectangles have the same size, as a
        // multisample resolve requires; scaling is left to the quad.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // The quad must cover the window whatever its depth buffer holds, and replace the colours
    // instead of mixing with them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glUniform1i(program_.Uniform("uScene"), 0);
    glUniform1f(program_.Uniform("uGrade"), std::clamp(grade, 0.0f, 1.0f));
    quad_.Bind();
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace platform
