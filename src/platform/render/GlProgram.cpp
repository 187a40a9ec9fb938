// Compiling and linking the built-in shaders.

#include "platform/render/GlBackend.h"
#include "platform/render/Shaders.h"

namespace tt::gl {

namespace {

GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, shaders::ShaderSource(vs, false), error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, shaders::ShaderSource(fs, false), error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

Result<GLuint> LinkProgram(const char* vertexBody, const char* fragmentBody) {
    std::string error;
    GLuint program = Link(vertexBody, fragmentBody, error);
    if (!program) return Error{std::move(error)};
    return program;
}

}  // namespace tt::gl
