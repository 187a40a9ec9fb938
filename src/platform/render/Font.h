#pragma once
// A TrueType font with a signed-distance glyph atlas (printable ASCII plus a few symbols), so one
// atlas serves every text size and outlines. Loading needs no GL context; the renderer uploads
// the atlas on first use.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace tt {

struct Glyph {
    // Atlas rectangle in texels and its offset from the pen at the baseline (y up), at bakeSize.
    int x = 0, y = 0, w = 0, h = 0;
    float offsetX = 0, offsetY = 0;
    float advance = 0;
    bool present = false;
};

/// One positioned glyph quad of laid-out text, in units of the requested size (y up, baseline 0).
struct GlyphQuad {
    Vec2 min, max;      // position
    Vec2 uvMin, uvMax;  // atlas coordinates 0..1 (v grows downward in the atlas image)
};

class Font {
public:
    /// The game font (DejaVu Sans Bold); loaded once. Falls back to fixed-width metrics and no
    /// glyphs (with a logged error) when the file cannot be read.
    static Font& Default();
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// Loads and bakes; an error on a missing or malformed file. With a
    /// cache file, the atlas baked for this very font file is read from it, and a missing, stale
    /// or damaged cache is baked again and rewritten (a cache that cannot be written is skipped).
    Status Load(const std::string& path, const std::filesystem::path& cacheFile = {});
    bool loaded() const { return loaded_; }
    /// Whether the last Load took its atlas from the cache file.
    bool atlasFromCache() const { return atlasFromCache_; }
    /// The cache file Default() loads with (set before the first text is measured or drawn).
    static void SetDefaultCacheFile(std::filesystem::path file);

    /// Pixel size the atlas was baked at (ascender to descender).
    static constexpr float kBakeSize = 48.f;
    /// Distance-field spread in atlas texels on each side of an edge.
    static constexpr int kSpread = 6;

    /// Width (widest line) and height (lines × line height) of `text` at `size`.
    Vec2 Measure(std::string_view text, float size) const;
    /// Glyph quads of `text` at `size`; lines are aligned 0 left, 1 centre, 2 right of x = 0.
    /// The first baseline is at y = 0; later lines go down.
    std::vector<GlyphQuad> Layout(std::string_view text, float size, int align) const;
    float LineHeight(float size) const { return size * lineGap_; }
    float Ascent(float size) const { return size * ascent_; }
    float Descent(float size) const { return size * descent_; }

    int atlasWidth() const { return atlasW_; }
    int atlasHeight() const { return atlasH_; }
    /// Single-channel distance field; 128 is the glyph edge.
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    /// Bumped when the atlas changes, so renderers know to upload again.
    int version() const { return version_; }

private:
    const Glyph* Find(uint32_t codepoint) const;
    void Bake(float bakeScale);
    bool ReadCache(const std::filesystem::path& file, uint64_t fontHash);
    void WriteCache(const std::filesystem::path& file, uint64_t fontHash) const;
    float Advance(uint32_t a, uint32_t b, float scale) const;

    bool loaded_ = false;
    bool atlasFromCache_ = false;
    std::vector<unsigned char> ttf_;
    std::vector<uint32_t> codepoints_;
    std::vector<Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int atlasW_ = 0, atlasH_ = 0;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 1.2f;  // in units of size
    float unitScale_ = 0;                                     // font units to "size 1"
    int version_ = 0;
    void* info_ = nullptr;  // stbtt_fontinfo, owned
public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
};

/// Decodes one UTF-8 code point from `s` at `i` and advances `i`; invalid bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace tt
