#pragma once
// 4x4 matrices for drawing, column-major as OpenGL reads them. The world is the
// engine's (Y up, Z forward, left-handed); the view matrix turns it into OpenGL's
// eye space (looking down -Z).
#include "engine/core/Math.h"

namespace platform {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    engine::Vector3 TransformPoint(engine::Vector3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }

    static Mat4 Translation(engine::Vector3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 Rotation(engine::Quaternion q) {
        Mat4 r;
        float x = q.x, y = q.y, z = q.z, w = q.w;
        r.at(0, 0) = 1 - 2 * (y * y + z * z);
        r.at(0, 1) = 2 * (x * y - z * w);
        r.at(0, 2) = 2 * (x * z + y * w);
        r.at(1, 0) = 2 * (x * y + z * w);
        r.at(1, 1) = 1 - 2 * (x * x + z * z);
        r.at(1, 2) = 2 * (y * z - x * w);
        r.at(2, 0) = 2 * (x * z - y * w);
        r.at(2, 1) = 2 * (y * z + x * w);
        r.at(2, 2) = 1 - 2 * (x * x + y * y);
        return r;
    }
    static Mat4 Scale(engine::Vector3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 TRS(engine::Vector3 t, engine::Quaternion q, engine::Vector3 s) {
        return Translation(t) * Rotation(q) * Scale(s);
    }
    // Inverse of a rigid transform (rotation and translation only).
    Mat4 RigidInverse() const {
        Mat4 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.at(i, j) = at(j, i);
        for (int i = 0; i < 3; ++i)
            r.at(i, 3) = -(r.at(i, 0) * at(0, 3) + r.at(i, 1) * at(1, 3) + r.at(i, 2) * at(2, 3));
        return r;
    }
    // The camera at `position` looking along its rotation's forward.
    static Mat4 View(engine::Vector3 position, engine::Quaternion rotation) {
        Mat4 flip = Scale({1, 1, -1});
        return flip * TRS(position, rotation, engine::Vector3::One()).RigidInverse();
    }
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDegrees * engine::Mathf::Deg2Rad * 0.5f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
        r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }
    // Upper 3x3 inverse transpose, for normals (column-major 3x3 into out).
    void NormalMatrix(float out[9]) const {
        float a = at(0, 0), b = at(0, 1), c = at(0, 2), d = at(1, 0), e = at(1, 1), f = at(1, 2), g = at(2, 0),
              h = at(2, 1), i = at(2, 2);
        float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
        float det = a * A + b * B + c * C;
        float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
        // inverse transpose = cofactor matrix / det
        float cof[3][3] = {{A, B, C},
                           {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                           {b * f - c * e, -(a * f - c * d), a * e - b * d}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * inv;
    }
};

// Where a world point lands on a screen of that size (pixels, origin top left);
// false when it is behind the camera.
inline bool ProjectToScreen(const Mat4& viewProj, engine::Vector3 p, float width, float height, engine::Vector2* out) {
    float x = viewProj.at(0, 0) * p.x + viewProj.at(0, 1) * p.y + viewProj.at(0, 2) * p.z + viewProj.at(0, 3);
    float y = viewProj.at(1, 0) * p.x + viewProj.at(1, 1) * p.y + viewProj.at(1, 2) * p.z + viewProj.at(1, 3);
    float w = viewProj.at(3, 0) * p.x + viewProj.at(3, 1) * p.y + viewProj.at(3, 2) * p.z + viewProj.at(3, 3);
    if (w <= 1e-5f) return false;
    *out = {(x / w * 0.5f + 0.5f) * width, (1 - (y / w * 0.5f + 0.5f)) * height};
    return true;
}

}  // namespace platform
