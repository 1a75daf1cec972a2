#pragma once
// What the window draws at each graphics quality level (the options' four, lowest
// first): the resolution of the scene, the soft shadows under the fighters, the puffs
// of each particle effect, the point lights' flashes and multisampling. The options'
// post-processing volume (on for the two higher levels) grades the picture on top.
namespace platform {

struct RenderQuality {
    float renderScale = 1;  // of the window's size
    bool fighterShadows = true;
    int particlesPerSystem = 14;
    int pointLights = 4;
    int samples = 1;  // multisampling; 1: none

    // Level 0 power saving, 1 performance, 2 balanced, 3 (and above) best quality.
    static RenderQuality ForLevel(int level);
};

}  // namespace platform
