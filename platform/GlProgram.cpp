/*
 * Compiles and links a vertex and a fragment shader into one OpenGL program, and uploads six 2D
 * corners for drawing. Build has to come first, since Use and Uniform work on the program id it
 * stores, and Create likewise has to run before Bind. All of it, the destructors included, needs a
 * current OpenGL context.
 */
#include "platform/GlProgram.h"

#include <epoxy/gl.h>

namespace platform {
namespace {

unsigned Compile(GLenum type, const char* source, std::string* error) {
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string* error) {
    unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // The program keeps attached shaders alive, so these deletes only mark them; they go when the
    // program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        *error = std::string("shader program does not link: ") + log;
        return false;
    }
    return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    // A name the program lacks gives -1, which is cached like any other location and which the
    // glUniform calls ignore.
    int loc = glGetUniformLocation(id_, name);
    uniforms_[name] = loc;
    return loc;
}

GlQuad::~GlQuad() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlQuad::Create(const float (&corners)[12]) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so vbo_ must be bound before this
    // call; the vertices lie 8 bytes apart.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

void GlQuad::Bind() const { glBindVertexArray(vao_); }

}  // namespace platform
