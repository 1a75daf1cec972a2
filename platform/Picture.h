#pragma once
// A picture in memory: RGBA, rows from the top.
#include <cstdint>
#include <vector>

namespace platform {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // Red, green, blue (0..255) at a pixel; black outside.
    void At(int x, int y, int* r, int* g, int* b) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            *r = *g = *b = 0;
            return;
        }
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        *r = p[0];
        *g = p[1];
        *b = p[2];
    }
};

}  // namespace platform
