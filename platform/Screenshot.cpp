/*
 * Moves pictures between the GL framebuffer, memory and PNG files, with Picture as the common
 * form: RGBA, one byte a channel, rows from the top without padding. The framebuffer is read back
 * and turned over by hand, while both PNG functions use libpng's simplified png_image interface
 * and pass its message on when a call fails.
 */
#include "platform/Screenshot.h"

#include <cstring>

#include <epoxy/gl.h>
#include <png.h>

namespace platform {

Picture ReadFramebuffer(int width, int height) {
    Picture pic;
    pic.width = width;
    pic.height = height;
    pic.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> raw(pic.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows start at the bottom.
    size_t row = static_cast<size_t>(width) * 4;
    // Turns the rows over: for a height of 720, picture row 0 comes from raw row 719.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pic.rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
    // Alpha in the framebuffer is a leftover of blending; kept, it could make parts of the PNG
    // see-through.
    for (size_t i = 3; i < pic.rgba.size(); i += 4) pic.rgba[i] = 255;
    return pic;
}

bool WritePng(const Picture& picture, const std::string& path, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // Row stride 0 means tightly packed rows, so rgba must hold width * height * 4 bytes.
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr)) {
        *error = "cannot write the screenshot " + path + ": " + image.message;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Picture* picture, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // Must come before PNG_IMAGE_SIZE, which depends on it; libpng converts the file's own format
    // to this one.
    image.format = PNG_FORMAT_RGBA;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
        *error = "cannot decode " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace platform
