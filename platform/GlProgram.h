#pragma once
// A linked GLSL program with its uniform locations looked up by name, and the quad
// that the billboards and the interface draw.
#include <map>
#include <string>

namespace platform {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // False with *error (the compiler's log) when it does not build.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
    void Use() const;
    int Uniform(const char* name);

private:
    unsigned id_ = 0;
    std::map<std::string, int> uniforms_;
};

// Six 2D corners (two triangles) in a vertex array of their own, attribute 0.
class GlQuad {
public:
    GlQuad() = default;
    GlQuad(const GlQuad&) = delete;
    GlQuad& operator=(const GlQuad&) = delete;
    ~GlQuad();

    void Create(const float (&corners)[12]);
    void Bind() const;

private:
    unsigned vao_ = 0, vbo_ = 0;
};

}  // namespace platform
