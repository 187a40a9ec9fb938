#pragma once
// GLSL sources of the built-in shaders. Bodies are written once and valid both as GLSL 3.30 core
// and as GLSL ES 3.00; ShaderSource() prepends the version line for the running context.

#include <string>

namespace tt::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

/// `body` with "#version 330 core" (desktop) or "#version 300 es" (es) and default precisions.
std::string ShaderSource(const char* body, bool es);

}  // namespace tt::shaders
