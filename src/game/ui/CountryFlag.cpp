/*
 * Draws simplified country flags out of tinted UI shapes. Each flag is a Design, a list of parts
 * painted in order, so later parts cover earlier ones; small helpers build the common stripe and
 * cross patterns. Designs keeps them all in one table, built on first use and keyed by upper-case
 * code. Paint looks a code up there and replaces the node's children with one image per part,
 * while KnownCodes and IsKnown answer from the same table, so a new entry needs no other change.
 */
#include "game/ui/CountryFlag.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace tt::game {

namespace {

// One shape of a flag. Fractions start at the lower left corner and may go below 0 or above 1 for
// bands that overshoot the flag.
struct Part {
    Sprite2D shape;
    Color color;
    // Rectangle in fractions of the flag: left, bottom, right, top.
    float x0, y0, x1, y1;
    // Degrees about the part's own centre. Being last with a default, it can be left out of the
    // lists below.
    float rotation = 0.f;
};

using Design = std::vector<Part>;

constexpr Sprite2D kRect = Sprite2D::Solid;
const Color kWhite{1.f, 1.f, 1.f};
const Color kRed{0.8f, 0.1f, 0.15f};
const Color kBlue{0.0f, 0.22f, 0.6f};
const Color kGreen{0.0f, 0.55f, 0.27f};
const Color kYellow{1.f, 0.8f, 0.0f};
const Color kBlack{0.08f, 0.08f, 0.08f};

Design Vertical(Color a, Color b, Color c) {
    return {{kRect, a, 0, 0, 1.f / 3, 1}, {kRect, b, 1.f / 3, 0, 2.f / 3, 1}, {kRect, c, 2.f / 3, 0, 1, 1}};
}
// Takes the colours from top to bottom but lists the bands from the bottom up, because y grows
// upwards.
Design Horizontal(Color top, Color mid, Color bottom) {
    return {{kRect, bottom, 0, 0, 1, 1.f / 3},
            {kRect, mid, 0, 1.f / 3, 1, 2.f / 3},
            {kRect, top, 0, 2.f / 3, 1, 1}};
}
// The upright bar sits left of the middle, centred at 0.36 of the width. The default `inner` has
// zero alpha, which stands for a cross of one colour; otherwise a thinner cross is laid over the
// first.
Design Nordic(Color field, Color cross, Color inner = Color(0, 0, 0, 0)) {
    Design d{
        {kRect, field, 0, 0, 1, 1}, {kRect, cross, 0, 0.38f, 1, 0.62f}, {kRect, cross, 0.28f, 0, 0.44f, 1}};
    if (inner.a > 0) {
        d.push_back({kRect, inner, 0, 0.45f, 1, 0.55f});
        d.push_back({kRect, inner, 0.32f, 0, 0.4f, 1});
    }
    return d;
}
// Appends `more` after the parts of `d`, so that an emblem lands on top of its stripes. `d` is
// taken by value, which leaves the caller's design unchanged.
Design With(Design d, const Design& more) {
    d.insert(d.end(), more.begin(), more.end());
    return d;
}

// Nothing changes the map after it is built, so references to its designs stay valid for the rest
// of the program.
const std::map<std::string, Design>& Designs() {
    static const std::map<std::string, Design> designs = [] {
        std::map<std::string, Design> m;
        m["FR"] = Vertical(kBlue, kWhite, kRed);
        m["IT"] = Vertical(kGreen, kWhite, kRed);
        m["IE"] = Vertical(kGreen, kWhite, Color(1.f, 0.53f, 0.24f));
        m["BE"] = Vertical(kBlack, kYellow, kRed);
        m["MX"] = With(Vertical(kGreen, kWhite, kRed),
                       {{Sprite2D::Circle, Color(0.55f, 0.4f, 0.2f), 0.43f, 0.38f, 0.57f, 0.62f}});
        m["DE"] = Horizontal(kBlack, kRed, kYellow);
        m["NL"] = Horizontal(kRed, kWhite, kBlue);
        m["AT"] = Horizontal(kRed, kWhite, kRed);
        m["HU"] = Horizontal(kRed, kWhite, kGreen);
        m["AR"] = With(Horizontal(Color(0.45f, 0.67f, 0.87f), kWhite, Color(0.45f, 0.67f, 0.87f)),
                       {{Sprite2D::Circle, kYellow, 0.44f, 0.4f, 0.56f, 0.6f}});
        m["ES"] = {{kRect, kRed, 0, 0, 1, 1}, {kRect, kYellow, 0, 0.25f, 1, 0.75f}};
        m["UA"] = {{kRect, kYellow, 0, 0, 1, 0.5f}, {kRect, Color(0.0f, 0.36f, 0.73f), 0, 0.5f, 1, 1}};
        m["PL"] = {{kRect, kRed, 0, 0, 1, 0.5f}, {kRect, kWhite, 0, 0.5f, 1, 1}};
        m["SE"] = Nordic(Color(0.0f, 0.42f, 0.66f), kYellow);
        m["FI"] = Nordic(kWhite, Color(0.0f, 0.21f, 0.5f));
        m["DK"] = Nordic(kRed, kWhite);
        m["NO"] = Nordic(kRed, kWhite, kBlue);
        m["JP"] = {{kRect, kWhite, 0, 0, 1, 1}, {Sprite2D::Circle, kRed, 0.36f, 0.25f, 0.64f, 0.75f}};
        m["CH"] = {{kRect, kRed, 0, 0, 1, 1},
                   {kRect, kWhite, 0.3f, 0.42f, 0.7f, 0.58f},
                   {kRect, kWhite, 0.44f, 0.2f, 0.56f, 0.8f}};
        m["CA"] = {{kRect, kWhite, 0, 0, 1, 1},
                   {kRect, kRed, 0, 0, 0.25f, 1},
                   {kRect, kRed, 0.75f, 0, 1, 1},
                   {Sprite2D::Star, kRed, 0.38f, 0.22f, 0.62f, 0.78f}};
        m["CN"] = {{kRect, Color(0.87f, 0.16f, 0.06f), 0, 0, 1, 1},
                   {Sprite2D::Star, kYellow, 0.06f, 0.5f, 0.3f, 0.92f}};
        // The crescent is a white circle partly covered by a smaller one in the field's colour,
        // shifted to the right. That second red must equal the field's, or the covering circle
        // would show.
        m["TR"] = {{kRect, Color(0.89f, 0.04f, 0.09f), 0, 0, 1, 1},
                   {Sprite2D::Circle, kWhite, 0.2f, 0.22f, 0.5f, 0.78f},
                   {Sprite2D::Circle, Color(0.89f, 0.04f, 0.09f), 0.27f, 0.28f, 0.52f, 0.72f},
                   {Sprite2D::Star, kWhite, 0.5f, 0.38f, 0.64f, 0.62f}};
        // The diamond is a rectangle turned by 45 degrees.
        m["BR"] = {{kRect, Color(0.0f, 0.6f, 0.23f), 0, 0, 1, 1},
                   {kRect, kYellow, 0.26f, 0.12f, 0.74f, 0.88f, 45.f},
                   {Sprite2D::Circle, Color(0.0f, 0.15f, 0.46f), 0.38f, 0.28f, 0.62f, 0.72f}};
        m["IN"] = With(Horizontal(Color(1.f, 0.6f, 0.2f), kWhite, Color(0.07f, 0.53f, 0.03f)),
                       {{Sprite2D::Ring, Color(0.0f, 0.0f, 0.5f), 0.44f, 0.38f, 0.56f, 0.62f}});
        // Only the red stripes are drawn, over a white field of thirteen equal bands. They start
        // at 0/13, 2/13 and so on up to 12/13, so both the bottom and the top stripe are red.
        m["US"] = [] {
            Design d{{kRect, kWhite, 0, 0, 1, 1}};
            for (int i = 0; i < 7; ++i) {
                const float y0 = static_cast<float>(i) * 2.f / 13.f;
                d.push_back({kRect, Color(0.7f, 0.13f, 0.2f), 0, y0, 1, y0 + 1.f / 13.f});
            }
            // The canton runs from 6/13 to the top and so covers the left part of the upper seven
            // stripes. It has to follow the stripes, and the star has to follow it.
            d.push_back({kRect, Color(0.24f, 0.23f, 0.43f), 0, 6.f / 13.f, 0.4f, 1});
            d.push_back({Sprite2D::Star, kWhite, 0.13f, 0.62f, 0.27f, 0.9f});
            return d;
        }();
        // Order carries this design: white diagonals, the narrower red ones on them, then the
        // upright cross in white and red above both. The diagonals are 1.2 flag widths long so
        // that they reach the corners once turned: on a 90 by 60 flag that is 108, about the
        // length of its diagonal.
        m["GB"] = {{kRect, Color(0.0f, 0.14f, 0.49f), 0, 0, 1, 1},
                   {kRect, kWhite, -0.1f, 0.42f, 1.1f, 0.58f, 31.f},
                   {kRect, kWhite, -0.1f, 0.42f, 1.1f, 0.58f, -31.f},
                   {kRect, kRed, -0.1f, 0.47f, 1.1f, 0.53f, 31.f},
                   {kRect, kRed, -0.1f, 0.47f, 1.1f, 0.53f, -31.f},
                   {kRect, kWhite, 0, 0.36f, 1, 0.64f},
                   {kRect, kWhite, 0.42f, 0, 0.58f, 1},
                   {kRect, kRed, 0, 0.41f, 1, 0.59f},
                   {kRect, kRed, 0.45f, 0, 0.55f, 1}};
        // The blue rectangle covers the lower half of the red circle, from 0.3 up to 0.5.
        m["KR"] = {{kRect, kWhite, 0, 0, 1, 1},
                   {Sprite2D::Circle, Color(0.8f, 0.18f, 0.22f), 0.38f, 0.3f, 0.62f, 0.7f},
                   {kRect, Color(0.0f, 0.28f, 0.63f), 0.38f, 0.3f, 0.62f, 0.5f},
                   {kRect, kBlack, 0.12f, 0.7f, 0.24f, 0.85f, -33.f},
                   {kRect, kBlack, 0.76f, 0.15f, 0.88f, 0.3f, -33.f},
                   {kRect, kBlack, 0.76f, 0.7f, 0.88f, 0.85f, 33.f},
                   {kRect, kBlack, 0.12f, 0.15f, 0.24f, 0.3f, 33.f}};
        return m;
    }();
    return designs;
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF, which a plain char can hold.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Codes come out in upper case and alphabetical order, the order of the map's keys.
const std::vector<std::string>& CountryFlag::KnownCodes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (const auto& [code, design] : Designs()) v.push_back(code);
        return v;
    }();
    return codes;
}

// Upper-cases the code first, as Paint does, so "fr" is known just like "FR".
bool CountryFlag::IsKnown(const std::string& code) {
    return Designs().count(Upper(code)) > 0;
}

// Can be called again on the same node to change its flag. It destroys every child the node has,
// so nothing else should be kept under it.
void CountryFlag::Paint(Transform& node, const std::string& code, float inset) {
    for (Transform* child : node.children()) Destroy(child->gameObject());
    RectTransform* frame = EnsureRectTransform(node.gameObject());
    const Rect2D r = frame->rect();
    // The inset is taken off both sides, and at least one unit is left, so a tiny frame or a large
    // inset can't give a zero or negative size.
    const Vec2 size(std::max(r.width() - 2.f * inset, 1.f), std::max(r.height() - 2.f * inset, 1.f));
    // A code without a design gets a plain grey field, so the node is never left blank.
    static const Design unknown{{kRect, Color(0.7f, 0.72f, 0.75f), 0, 0, 1, 1}};
    auto it = Designs().find(Upper(code));
    const Design& design = it == Designs().end() ? unknown : it->second;
    // Bands reaching past the edge (the crossed diagonals) are clipped by a mask on the node.
    // Parts are laid out round the node's centre.
    for (const Part& p : design) {
        // Moves the origin from the lower left corner to the centre. A left band from 0 to 1/3 has
        // its middle at 1/6 - 1/2 = -1/3, which on a flag 90 wide puts it 30 left of the centre.
        const Vec2 centre((p.x0 + p.x1) * 0.5f - 0.5f, (p.y0 + p.y1) * 0.5f - 0.5f);
        // On a 90 by 60 flag, a circle of 0.28 by 0.5 measures 25.2 by 30 and is then cut to 25.2
        // both ways.
        Vec2 extent((p.x1 - p.x0) * size.x, (p.y1 - p.y0) * size.y);
        // Round parts stay round on a wide flag.
        if (p.shape != kRect) extent = Vec2(std::min(extent.x, extent.y));
        Image* img = ui::CreateImage("Part", &node, centre * size, extent, p.color, Sprite::Shape(p.shape));
        if (p.rotation != 0.f) img->transform()->SetLocalEulerAngles({0, 0, p.rotation});
    }
}

}  // namespace tt::game
