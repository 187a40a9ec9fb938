// The built-in shaders compile as GLSL ES 3.00 (phones) and GLSL 3.30 core (desktop), checked with
// the reference compiler, without a GL context.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Shaders.h"

namespace tt {
namespace {

// Looks in two fixed folders and does not search PATH. An empty result means the tool is in
// neither, which the test reports as a failure and not as a skip.
std::string Validator() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        std::string p = std::string(dir) + "/glslangValidator";
        if (std::filesystem::exists(p)) return p;
    }
    return {};
}

TEST(ShaderSource, EveryShaderCompilesForPhonesAndDesktops) {
    const std::string tool = Validator();
    ASSERT_FALSE(tool.empty()) << "glslangValidator (package glslang-tools) is needed";
    struct Case {
        const char* name;
        const char* body;
        const char* stage;
    } cases[] = {{"lit", shaders::kLitVertex, "vert"},       {"lit", shaders::kLitFragment, "frag"},
                 {"shadow", shaders::kShadowVertex, "vert"}, {"shadow", shaders::kShadowFragment, "frag"},
                 {"sprite", shaders::kSpriteVertex, "vert"}, {"sprite", shaders::kSpriteFragment, "frag"},
                 {"line", shaders::kLineVertex, "vert"},     {"line", shaders::kLineFragment, "frag"}};
    const auto dir = std::filesystem::temp_directory_path() / ("tt-shaders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases)
        for (bool es : {true, false}) {
            // The validator picks the shader stage from the file extension, so names come out as
            // "lit-es.vert" or "lit-core.frag".
            const auto file = dir / (std::string(c.name) + (es ? "-es." : "-core.") + c.stage);
            // The temporary stream closes at the end of this statement, so the source is fully on
            // disk before the tool opens it.
            std::ofstream(file) << shaders::ShaderSource(c.body, es);
            const auto log = dir / "log.txt";
            // Both output streams go to one log, which the next run overwrites; it has to be read
            // inside this pass.
            const std::string cmd = tool + " " + file.string() + " >" + log.string() + " 2>&1";
            int status = std::system(cmd.c_str());
            std::ifstream in(log);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            // The status from system() also encodes death by a signal, so a crashed validator
            // fails here as well.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file.filename() << ":\n" << text;
        }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tt
