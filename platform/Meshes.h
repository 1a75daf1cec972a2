#pragma once
// The primitive shapes every Renderer draws, at the engine's unit sizes: a cube of
// side 1, a sphere of diameter 1, a capsule and a cylinder 2 high and 1 across
// (along Y), a 10 x 10 plane (XZ, facing up) and a 1 x 1 quad (XY, facing -Z).
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace platform {

struct MeshData {
    std::vector<float> vertices;  // position xyz, normal xyz
    std::vector<uint32_t> indices;
};

MeshData BuildPrimitive(engine::PrimitiveKind kind);

// The GL side: one vertex array per primitive, made once the context exists.
class MeshLibrary {
public:
    MeshLibrary() = default;
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;
    ~MeshLibrary();

    void Create();
    void Draw(engine::PrimitiveKind kind) const;

private:
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    Gpu meshes_[6];
};

}  // namespace platform
