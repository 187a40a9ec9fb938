#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace tt::services::test {

/// A fresh folder under the temp directory, removed at the end of the test.
struct TempDir : tt::test::TempFolder {
    TempDir() : TempFolder("tt-services") {}
};

inline std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    return lines;
}

}  // namespace tt::services::test
