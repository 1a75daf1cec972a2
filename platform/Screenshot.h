#pragma once
// The picture on screen: read back from the frame just drawn, written as PNG.
#include <string>

#include "platform/Picture.h"

namespace platform {

// The current GL framebuffer.
Picture ReadFramebuffer(int width, int height);
bool WritePng(const Picture& picture, const std::string& path, std::string* error);
bool ReadPng(const std::string& path, Picture* picture, std::string* error);

}  // namespace platform
