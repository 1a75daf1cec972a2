#pragma once
// A linked GLSL program with its uniform locations looked up by name.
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

}  // namespace platform
