#pragma once
// Test names from string parameters: GoogleTest accepts only letters, digits and underscores.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace tt::test {

inline std::string NameOfParam(const ::testing::TestParamInfo<std::string>& info) {
    std::string n;
    for (char c : info.param) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

}  // namespace tt::test
