/*
 * Builds the triangle lists of the six primitive shapes on the CPU and keeps one uploaded copy of
 * each for drawing. The helpers append to a single MeshData and offset their indices by the
 * vertices already there, so a shape can be put together from several calls, as the cylinder is
 * from its side and two caps. MeshLibrary::Create needs a current GL context and has to run before
 * Draw; both use the enum's value as the slot in meshes_.
 */
#include "platform/Meshes.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

namespace platform {
namespace {

using engine::PrimitiveKind;
constexpr float kPi = engine::Mathf::PI;

void Vertex(MeshData& m, float x, float y, float z, float nx, float ny, float nz) {
    m.vertices.insert(m.vertices.end(), {x, y, z, nx, ny, nz});
}

// Six floats make one vertex, so this is also the index the next appended vertex will get.
uint32_t Count(const MeshData& m) { return static_cast<uint32_t>(m.vertices.size() / 6); }

void Cube(MeshData& m) {
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& f : n) {
        // Two axes across the face (drawn from both sides, so the winding does not matter).
        float u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
        if (f[0] != 0)
            u[1] = 1, v[2] = 1;
        else if (f[1] != 0)
            u[2] = 1, v[0] = 1;
        else
            u[0] = 1, v[1] = 1;
        uint32_t base = Count(m);
        // Goes round the face as (su, sv) = (-,-), (+,-), (+,+), (-,+), so both triangles share
        // the diagonal 0-2. For f = (1, 0, 0), corner 1 is (0.5, 0.5, -0.5). Faces share no
        // vertices, because each needs its own flat normal.
        for (int i = 0; i < 4; ++i) {
            float su = (i == 0 || i == 3) ? -0.5f : 0.5f, sv = i < 2 ? -0.5f : 0.5f;
            Vertex(m, f[0] * 0.5f + u[0] * su + v[0] * sv, f[1] * 0.5f + u[1] * su + v[1] * sv,
                   f[2] * 0.5f + u[2] * su + v[2] * sv, f[0], f[1], f[2]);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A surface of revolution around Y: rings from bottom to top, each a radius and a
// height with the normal's (radial, vertical) parts.
struct Ring {
    float radius, y, nr, ny;
};

void Revolve(MeshData& m, const std::vector<Ring>& rings, int segments) {
    uint32_t base = Count(m);
    // Each ring repeats its first vertex at the full turn, so 20 segments give 21 vertices and the
    // indices below need no wrap-around.
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float c = std::cos(a), sn = std::sin(a);
            Vertex(m, r.radius * c, r.y, r.radius * sn, r.nr * c, r.ny, r.nr * sn);
        }
    uint32_t stride = static_cast<uint32_t>(segments + 1);
    // Written as i + 1 < size because size - 1 would wrap to a huge value for an empty list.
    for (uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // b lies on the next ring straight above a. With base 0 and 20 segments, i = 1 and s =
            // 2 give a = 23 and b = 44.
            uint32_t a = base + i * stride + s, b = a + stride;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

std::vector<Ring> Hemisphere(float centerY, bool top, int steps) {
    std::vector<Ring> out;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;  // 0 at the equator
        float a = t * kPi * 0.5f;
        float nr = std::cos(a), ny = std::sin(a) * (top ? 1.0f : -1.0f);
        out.push_back({0.5f * nr, centerY + 0.5f * ny, nr, ny});
    }
    // The lower half is made from the equator down, so it is turned round to keep the
    // bottom-to-top order that lets the halves be joined.
    if (!top) std::reverse(out.begin(), out.end());
    return out;
}

void Disc(MeshData& m, float y, float ny, int segments) {
    // A fan: the centre vertex first, then segments + 1 rim vertices, the last one repeating the
    // first.
    uint32_t center = Count(m);
    Vertex(m, 0, y, 0, 0, ny, 0);
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        Vertex(m, 0.5f * std::cos(a), y, 0.5f * std::sin(a), 0, ny, 0);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {center, center + 1 + s, center + 2 + s});
}

}  // namespace

MeshData BuildPrimitive(PrimitiveKind kind) {
    MeshData m;
    switch (kind) {
        case PrimitiveKind::Cube: Cube(m); break;
        case PrimitiveKind::Sphere: {
            std::vector<Ring> rings = Hemisphere(0, false, 8);
            std::vector<Ring> top = Hemisphere(0, true, 8);
            // Skips the top half's first ring, which is the equator again, leaving 9 + 8 = 17
            // rings.
            rings.insert(rings.end(), top.begin() + 1, top.end());
            Revolve(m, rings, 20);
            break;
        }
        case PrimitiveKind::Capsule: {
            std::vector<Ring> rings = Hemisphere(-0.5f, false, 6);
            std::vector<Ring> top = Hemisphere(0.5f, true, 6);
            // Both equators stay here: they lie at -0.5 and 0.5, and the quads between them form
            // the straight side.
            rings.insert(rings.end(), top.begin(), top.end());
            Revolve(m, rings, 20);
            break;
        }
        case PrimitiveKind::Cylinder:
            Revolve(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, 20);
            Disc(m, 1, 1, 20);
            Disc(m, -1, -1, 20);
            break;
        case PrimitiveKind::Plane:
            Vertex(m, -5, 0, -5, 0, 1, 0);
            Vertex(m, 5, 0, -5, 0, 1, 0);
            Vertex(m, 5, 0, 5, 0, 1, 0);
            Vertex(m, -5, 0, 5, 0, 1, 0);
            m.indices = {0, 1, 2, 0, 2, 3};
            break;
        case PrimitiveKind::Quad:
            Vertex(m, -0.5f, -0.5f, 0, 0, 0, -1);
            Vertex(m, 0.5f, -0.5f, 0, 0, 0, -1);
            Vertex(m, 0.5f, 0.5f, 0, 0, 0, -1);
            Vertex(m, -0.5f, 0.5f, 0, 0, 0, -1);
            m.indices = {0, 1, 2, 0, 2, 3};
            break;
    }
    return m;
}

MeshLibrary::~MeshLibrary() {
    for (Gpu& g : meshes_) {
        // A zero name means Create did not run for this slot. Deleting real names needs the GL
        // context to be still current.
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
    }
}

void MeshLibrary::Create() {
    for (int k = 0; k < 6; ++k) {
        MeshData d = BuildPrimitive(static_cast<PrimitiveKind>(k));
        Gpu& g = meshes_[k];
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)), d.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        // The index buffer binding is recorded in the bound vertex array, so Draw has to bind only
        // the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        // A vertex is 24 bytes with the normal at byte 12. Locations 0 and 1 are the ones the lit
        // shader declares for position and normal.
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        g.count = static_cast<int>(d.indices.size());
    }
    glBindVertexArray(0);
}

void MeshLibrary::Draw(PrimitiveKind kind) const {
    const Gpu& g = meshes_[static_cast<int>(kind)];
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
}

}  // namespace platform
