/*
 * Turns a TrueType file into a packed distance-field atlas and lays text out against it. Load
 * parses the font, fixes the metrics, then fills glyphs_ and atlas_ either from the cache or by
 * baking. Measure and Layout split text into lines of code points and both step through them with
 * Advance, so measured widths and drawn positions agree. glyphs_ runs parallel to codepoints_, and
 * Find depends on the order BakedCodepoints gives them. stb_truetype reads from ttf_ for as long
 * as info_ is used, since kerning is looked up at layout time.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

// Static linkage keeps our copy of the implementation private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace tt {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Passing an earlier result as h continues the hash, which is how SettingsHash folds several
// values into one.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
constexpr int kAtlasWidth = 1024;

// Order matters: the 95 printable ASCII characters take indices 0 to 94 and the symbols follow
// from 95, which Find has built into its arithmetic.
std::vector<uint32_t> BakedCodepoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c : {0x00D7u, 0x00F7u, 0x2022u, 0x2026u, 0x00B0u, kReplacement}) cps.push_back(c);
    return cps;
}

}  // namespace

// Needs i < s.size(), as the first byte is read unchecked. At least one byte is consumed per call,
// so a decoding loop always ends.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return kReplacement;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 continuation bytes.
    // For C3 97, 0xC3 gives 3, then 3 << 6 | 0x17 is 0xD7, the multiplication sign.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it is decoded by the next call; a
        // newline after a cut-off character still starts a line.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

namespace {
// A function-local static exists by the time anyone asks for it, even during static
// initialisation. It stays empty, meaning no cache, until SetDefaultCacheFile is called.
std::filesystem::path& DefaultCacheFile() {
    static std::filesystem::path file;
    return file;
}
}  // namespace

void Font::SetDefaultCacheFile(std::filesystem::path file) {
    DefaultCacheFile() = std::move(file);
}

Font& Font::Default() {
    static Font font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failed load is logged once and not repeated on every call.
        tried = true;
        if (Status st = font.Load(kDefaultPath, DefaultCacheFile()); !st)
            Log::Error("font: " + st.ErrorMessage());
    }
    return font;
}

Font::~Font() {
    delete static_cast<stbtt_fontinfo*>(info_);
}

Status Font::Load(const std::string& path, const std::filesystem::path& cacheFile) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot open " + path};
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* info = new stbtt_fontinfo{};
    // The offset lookup reads the four-byte tag at the start of the data, so shorter files are
    // turned away first.
    int offset = data.size() >= 4 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(info, data.data(), offset)) {
        delete info;
        return Error{path + ": not a TrueType font"};
    }
    // The old font is released only once the new one has parsed, so a failed Load leaves the
    // previous font usable.
    delete static_cast<stbtt_fontinfo*>(info_);
    ttf_ = std::move(data);
    info->data = ttf_.data();  // the vector's buffer moved with it, but keep the pointer exact
    info_ = info;

    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
    // desc is negative below the baseline, so asc - desc is the full height. With 1600 and -400
    // the scale is 1/2000, giving ascent 0.8 and descent -0.2 per unit of size.
    unitScale_ = 1.f / static_cast<float>(asc - desc);
    ascent_ = asc * unitScale_;
    descent_ = desc * unitScale_;
    lineGap_ = (asc - desc + gap) * unitScale_;

    // Must be set before the cache is read: ReadCache checks both the count and the hash of this
    // list.
    codepoints_ = BakedCodepoints();
    atlasFromCache_ = false;
    const uint64_t fontHash = Fnv(ttf_.data(), ttf_.size());
    if (!cacheFile.empty() && ReadCache(cacheFile, fontHash)) {
        atlasFromCache_ = true;
    } else {
        Bake(stbtt_ScaleForPixelHeight(info, kBakeSize));
        if (!cacheFile.empty()) WriteCache(cacheFile, fontHash);
    }
    loaded_ = true;
    // Bumped for a cached atlas too, since the pixels may differ from what a renderer has already
    // uploaded.
    ++version_;
    return Status::Ok();
}

void Font::Bake(float bakeScale) {
    auto* info = static_cast<stbtt_fontinfo*>(info_);
    glyphs_.assign(codepoints_.size(), Glyph{});
    struct Bitmap {
        unsigned char* pixels;
        int w, h;
    };
    // Bitmaps are held back until all glyphs are placed, because the atlas height is not known
    // before then.
    std::vector<Bitmap> bitmaps(codepoints_.size(), Bitmap{nullptr, 0, 0});
    int penX = 1, penY = 1, rowH = 0;
    for (size_t k = 0; k < codepoints_.size(); ++k) {
        int cp = static_cast<int>(codepoints_[k]);
        Glyph& g = glyphs_[k];
        int glyphIndex = stbtt_FindGlyphIndex(info, cp);
        // Index 0 means the font lacks the character. Its entry keeps present = false, so for a
        // symbol Find returns null and callers fall back to the replacement glyph. Space goes on,
        // as its advance is needed.
        if (glyphIndex == 0 && cp != ' ') continue;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(info, glyphIndex, &adv, &lsb);
        g.advance = adv * bakeScale;
        g.present = true;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The edge is 128 and each texel of distance changes the value by 128 / 6, so the field
        // reaches 0 six texels outside, just where the padding ends.
        unsigned char* sdf = stbtt_GetGlyphSDF(info, bakeScale, glyphIndex, kSpread, 128, 128.f / kSpread, &w,
                                               &h, &xoff, &yoff);
        if (!sdf) continue;  // blank glyph (space)
        // Glyphs fill rows left to right. The one-texel gap around each keeps filtered sampling
        // from picking up a neighbour.
        if (penX + w + 1 > kAtlasWidth) {
            penX = 1;
            penY += rowH + 1;
            rowH = 0;
        }
        g.x = penX;
        g.y = penY;
        g.w = w;
        g.h = h;
        g.offsetX = static_cast<float>(xoff);
        // stb_truetype measures y downward from the baseline; negated, offsetY is the height of
        // the glyph's top edge above it.
        g.offsetY = static_cast<float>(-yoff);
        penX += w + 1;
        rowH = std::max(rowH, h);
        bitmaps[k] = {sdf, w, h};
    }
    atlasW_ = kAtlasWidth;
    // Doubles up to the first power of two that holds the last row: a need of 191 rows gives 256.
    atlasH_ = 1;
    while (atlasH_ < penY + rowH + 1) atlasH_ *= 2;
    atlas_.assign(static_cast<size_t>(atlasW_) * atlasH_, 0);
    for (size_t k = 0; k < glyphs_.size(); ++k) {
        const Bitmap& b = bitmaps[k];
        if (!b.pixels) continue;
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.pixels + row * b.w, b.w,
                        atlas_.begin() + (static_cast<size_t>(glyphs_[k].y + row) * atlasW_ + glyphs_[k].x));
        stbtt_FreeSDF(b.pixels, nullptr);
    }
}

// The cache: a header naming what was baked (format, bake settings, the font file's hash), the
// glyph table, the atlas, and a checksum of everything before it.
namespace {
// Change this when the layout of CacheHeader or Glyph changes: both are stored as raw memory, and
// neither hash covers their layout.
constexpr char kCacheMagic[8] = {'T', 'T', 'A', 'T', 'L', 'A', 'S', '1'};

struct CacheHeader {
    char magic[8];
    uint64_t fontHash;
    uint64_t settingsHash;
    int32_t atlasW, atlasH;
    uint32_t glyphCount;
    uint32_t reserved;
};

// Covers the inputs of the bake other than the font file, so changing the size, spread, width or
// character list makes old caches stale.
uint64_t SettingsHash(const std::vector<uint32_t>& codepoints) {
    const float size = Font::kBakeSize;
    const int spread = Font::kSpread, width = kAtlasWidth;
    uint64_t h = Fnv(&size, sizeof size);
    h = Fnv(&spread, sizeof spread, h);
    h = Fnv(&width, sizeof width, h);
    return Fnv(codepoints.data(), codepoints.size() * sizeof(uint32_t), h);
}
}  // namespace

// Returns false on any mismatch. glyphs_ may already be overwritten by then, which is harmless
// because Load then calls Bake, which resets it.
bool Font::ReadCache(const std::filesystem::path& file, uint64_t fontHash) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof(CacheHeader) + sizeof(uint64_t)) return false;
    CacheHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    const size_t glyphBytes = static_cast<size_t>(h.glyphCount) * sizeof(Glyph);
    if (std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) != 0 || h.fontHash != fontHash ||
        h.settingsHash != SettingsHash(codepoints_) || h.glyphCount != codepoints_.size() ||
        h.atlasW != kAtlasWidth || h.atlasH <= 0 || h.atlasH > 16 * kAtlasWidth)
        return false;
    const size_t atlasBytes = static_cast<size_t>(h.atlasW) * static_cast<size_t>(h.atlasH);
    const size_t payload = sizeof h + glyphBytes + atlasBytes;
    // The exact length is checked before the checksum and the atlas are read at offsets computed
    // from the header.
    if (bytes.size() != payload + sizeof(uint64_t)) return false;
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + payload, sizeof sum);
    if (sum != Fnv(bytes.data(), payload)) return false;
    glyphs_.resize(h.glyphCount);
    std::memcpy(glyphs_.data(), bytes.data() + sizeof h, glyphBytes);
    // Each rectangle must lie inside the atlas, so the texture coordinates Layout derives stay
    // within 0 to 1.
    for (const Glyph& g : glyphs_)
        if (g.x < 0 || g.y < 0 || g.w < 0 || g.h < 0 || g.x + g.w > h.atlasW || g.y + g.h > h.atlasH)
            return false;
    atlasW_ = h.atlasW;
    atlasH_ = h.atlasH;
    atlas_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(sizeof h + glyphBytes),
                  bytes.begin() + static_cast<std::ptrdiff_t>(payload));
    return true;
}

void Font::WriteCache(const std::filesystem::path& file, uint64_t fontHash) const {
    // Zeroed so that reserved has a fixed value in the file and in the checksum.
    CacheHeader h{};
    std::memcpy(h.magic, kCacheMagic, sizeof kCacheMagic);
    h.fontHash = fontHash;
    h.settingsHash = SettingsHash(codepoints_);
    h.atlasW = atlasW_;
    h.atlasH = atlasH_;
    h.glyphCount = static_cast<uint32_t>(glyphs_.size());
    std::vector<char> bytes(sizeof h);
    std::memcpy(bytes.data(), &h, sizeof h);
    const auto* glyphs = reinterpret_cast<const char*>(glyphs_.data());
    bytes.insert(bytes.end(), glyphs, glyphs + glyphs_.size() * sizeof(Glyph));
    bytes.insert(bytes.end(), atlas_.begin(), atlas_.end());
    const uint64_t sum = Fnv(bytes.data(), bytes.size());
    const auto* sumBytes = reinterpret_cast<const char*>(&sum);
    bytes.insert(bytes.end(), sumBytes, sumBytes + sizeof sum);
    // Written aside and renamed, so a reader never sees half a file.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Log::Info("font: cannot write the atlas cache " + tmp.string() + "; baking at every start");
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    // The error_code overloads do not throw; a failed write costs only the cache, and Load still
    // succeeds with the baked atlas.
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        Log::Info("font: cannot write the atlas cache " + file.string() + " (" + ec.message() + ")");
        std::filesystem::remove(tmp, ec);
    }
}

const Glyph* Font::Find(uint32_t codepoint) const {
    if (codepoints_.empty()) return nullptr;
    // Direct indexing by the baked order: 'A' is 65, so entry 33.
    if (codepoint >= 32 && codepoint < 127) return &glyphs_[codepoint - 32];
    for (size_t k = 95; k < codepoints_.size(); ++k)
        if (codepoints_[k] == codepoint) return glyphs_[k].present ? &glyphs_[k] : nullptr;
    return nullptr;
}

// Distance from the start of a to the start of b in pixels, kerning included; b = 0 means a ends
// its line. Without a loaded font each character is 0.6 of the size wide.
float Font::Advance(uint32_t a, uint32_t b, float size) const {
    float f = size / kBakeSize;
    if (!loaded_) return 0.6f * size;
    const Glyph* g = Find(a);
    if (!g) g = Find(kReplacement);
    float adv = g ? g->advance * f : 0.6f * size;
    if (b) {
        auto* info = static_cast<const stbtt_fontinfo*>(info_);
        float bakeScale = kBakeSize * unitScale_;
        // Kerning comes in font units, so it is scaled to the bake size and then to the requested
        // one. With 2000 units of height, -100 units at size 24 is -100 * 0.024 * 0.5 = -1.2
        // pixels.
        adv += stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(b)) * bakeScale * f;
    }
    return adv;
}

namespace {

std::vector<std::vector<uint32_t>> SplitLines(std::string_view text) {
    // Starts with one line, so there is always a last line to append to and the line count is
    // never zero. Dropping '\r' makes "\r\n" a single break.
    std::vector<std::vector<uint32_t>> lines(1);
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n')
            lines.emplace_back();
        else if (cp != '\r')
            lines.back().push_back(cp);
    }
    return lines;
}

}  // namespace

Vec2 Font::Measure(std::string_view text, float size) const {
    auto lines = SplitLines(text);
    float widest = 0;
    for (auto& line : lines) {
        float w = 0;
        for (size_t k = 0; k < line.size(); ++k)
            w += Advance(line[k], k + 1 < line.size() ? line[k + 1] : 0, size);
        widest = std::max(widest, w);
    }
    // The first line counts its size and each further one a line height. Before loading, "ab\nc"
    // at size 10 measures 12 by 10 + 1.2 * 10 = 22.
    float height = size + static_cast<float>(lines.size() - 1) * LineHeight(size);
    return {widest, text.empty() ? 0.f : height};
}

std::vector<GlyphQuad> Font::Layout(std::string_view text, float size, int align) const {
    std::vector<GlyphQuad> out;
    if (!loaded_) return out;
    float f = size / kBakeSize;
    auto lines = SplitLines(text);
    float baseline = 0;
    for (auto& line : lines) {
        float width = 0;
        for (size_t k = 0; k < line.size(); ++k)
            width += Advance(line[k], k + 1 < line.size() ? line[k + 1] : 0, size);
        // The whole line is measured first because its start depends on its width: a 100-pixel
        // line starts at 0, -50 or -100.
        float pen = align == 1 ? -width * 0.5f : align == 2 ? -width : 0.f;
        for (size_t k = 0; k < line.size(); ++k) {
            const Glyph* g = Find(line[k]);
            if (!g) g = Find(kReplacement);
            // Blank glyphs such as space have no width in the atlas; they give no quad but still
            // move the pen below.
            if (g && g->w > 0) {
                GlyphQuad q;
                q.min = {pen + g->offsetX * f, baseline + (g->offsetY - static_cast<float>(g->h)) * f};
                q.max = {pen + (g->offsetX + static_cast<float>(g->w)) * f, baseline + g->offsetY * f};
                // The atlas stores rows top down while positions go up, so the quad's bottom takes
                // the larger v, y + h.
                q.uvMin = {static_cast<float>(g->x) / atlasW_, static_cast<float>(g->y + g->h) / atlasH_};
                q.uvMax = {static_cast<float>(g->x + g->w) / atlasW_, static_cast<float>(g->y) / atlasH_};
                out.push_back(q);
            }
            pen += Advance(line[k], k + 1 < line.size() ? line[k + 1] : 0, size);
        }
        baseline -= LineHeight(size);
    }
    return out;
}

}  // namespace tt
