#pragma once
// The game program run as a child process of a test, and the files it leaves.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tt::test {

/// Exit status of `binary args`, its output sent to `out` (discarded when empty); -1 when the
/// program did not exit normally.
inline int RunProgram(const std::string& binary, const std::string& args,
                      const std::filesystem::path& out = {}) {
    std::string cmd = binary + " " + args;
    cmd += out.empty() ? " >/dev/null 2>&1" : " >" + out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The whole file as text; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace tt::test
