#pragma once
// Scratch folders for tests: a TempFolder is removed with everything in it when it goes out of
// scope; FreshDir gives an empty folder that stays for a look after a failed run.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tt::test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "tt-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    std::filesystem::path path;
};

/// An empty folder "<prefix>-<tag>-<pid>-<n>" under the temp directory, new on every call.
inline std::filesystem::path FreshDir(const std::string& prefix, const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               (prefix + "-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace tt::test
