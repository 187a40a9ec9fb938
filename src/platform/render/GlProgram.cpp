// Compiling and linking the built-in shaders, through the program cache when the driver offers
// program binaries.

#include "platform/core/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/ShaderCache.h"
#include "platform/render/Shaders.h"

namespace tt::gl {

namespace {

// Returns 0 and fills `error` when compilation fails. GL cuts the log to fit the buffer and
// terminates it.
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

// Returns a linked program, or 0 with the reason in `error`. Each failing path deletes what was
// created before it.
GLuint Link(const std::string& vs, const std::string& fs, bool retrievable, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    // The hint only takes effect at the next link, so it has to be set before glLinkProgram.
    if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Shaders attached to a program are only marked for deletion here and go away with the
    // program.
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

// Asked once, on the first call, which needs a current context; the answer then holds for the
// whole process. A driver may offer the functions and still report zero formats, in which case
// nothing could be stored.
bool BinariesSupported() {
    static const bool supported = [] {
        if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }();
    return supported;
}

// Part of the cache key, so a changed driver version leads to a different entry. The result has
// the form vendor|renderer|version|, with "?" for a string the driver does not give.
std::string DriverName() {
    std::string name;
    for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        name += s ? s : "?";
        name += '|';
    }
    return name;
}

// The stored program, or 0 when there is none the driver takes (a refused one is forgotten).
GLuint FromCache(const std::filesystem::path& folder, uint64_t key) {
    Result<ProgramBinary> stored = ShaderCache::Read(folder, key);
    if (!stored) return 0;
    const ProgramBinary& b = stored.Value();
    GLuint p = glCreateProgram();
    // A driver may reject a binary, for instance after an update. It reports that through the link
    // status, just as for an ordinary link.
    glProgramBinary(p, b.format, b.bytes.data(), static_cast<GLsizei>(b.bytes.size()));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    glDeleteProgram(p);
    ShaderCache::Forget(folder, key);
    Log::Info("render: the driver refused a stored shader program; compiling it again");
    return 0;
}

// Saving is optional: the program is already usable, so a failure here never reaches the caller.
void Store(const std::filesystem::path& folder, uint64_t key, GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    ProgramBinary b;
    b.bytes.resize(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, b.bytes.data());
    if (written <= 0) return;
    // The driver may write less than the length it announced, so the unused tail is cut before
    // saving.
    b.bytes.resize(static_cast<size_t>(written));
    b.format = format;
    if (Status st = ShaderCache::Write(folder, key, b); !st) {
        // Static, so the message appears once per process although several programs may fail to be
        // saved.
        static bool told = false;
        if (!told)
            Log::Info("render: cannot keep compiled shaders (" + st.ErrorMessage() +
                      "); compiling at every start");
        told = true;
    }
}

}  // namespace

// Tries the stored binary first and compiles when there is none or it is refused. The key covers
// both full sources and the driver, so an edited shader misses its old entry. Without a cache
// folder or binary support it goes straight to compiling and stores nothing.
Result<GLuint> LinkProgram(const char* vertexBody, const char* fragmentBody, bool* fromCache) {
    if (fromCache) *fromCache = false;
    const std::string vs = shaders::ShaderSource(vertexBody, false),
                      fs = shaders::ShaderSource(fragmentBody, false);
    const std::filesystem::path& folder = ShaderCache::Folder();
    const bool cached = !folder.empty() && BinariesSupported();
    const uint64_t key = cached ? ShaderCache::Key(vs, fs, DriverName()) : 0;
    if (cached) {
        if (GLuint p = FromCache(folder, key)) {
            if (fromCache) *fromCache = true;
            return p;
        }
    }
    std::string error;
    GLuint program = Link(vs, fs, cached, error);
    if (!program) return Error{std::move(error)};
    if (cached) Store(folder, key, program);
    return program;
}

}  // namespace tt::gl
