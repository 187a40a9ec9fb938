/*
 * Checks that the curve ids of a level are unique and that each link between curves, or from a
 * trigger to a curve, has a target.
 */
#include "game/content/CurveCheck.h"

#include <map>
#include <string>

namespace tt::game {

namespace {

// A field that is missing or not an integer gives the fallback.
int64_t IntField(const LegendEntry& e, const std::string& name, int64_t fallback) {
    for (const FieldSetting& f : e.fields)
        if (f.name == name)
            if (auto* v = std::get_if<int64_t>(&f.value.value)) return *v;
    return fallback;
}

}  // namespace

void CheckCurveLinks(const LevelDesc& desc, const ProblemSink& problem) {
    // Filled in a pass of its own, so a curve may link to one placed further down. A second curve
    // with the same id is reported and the first stays.
    std::map<int64_t, int> curves;  // id -> line of its placement
    for (const Placement& p : desc.placements) {
        const LegendEntry& e = desc.entries[p.entry];
        if (e.kind != "curve") continue;
        const int64_t id = IntField(e, "curveId", 0);
        if (auto [it, fresh] = curves.emplace(id, p.line); !fresh)
            problem(p.line, "a second curve with curveId " + std::to_string(id) + " (the first is on line " +
                                std::to_string(it->second) + ")");
    }
    for (const Placement& p : desc.placements) {
        const LegendEntry& e = desc.entries[p.entry];
        if (e.kind == "curve") {
            // A negative value, the fallback included, means there is no next curve.
            const int64_t next = IntField(e, "nextCurveId", -1);
            if (next >= 0 && !curves.count(next))
                problem(p.line, "nextCurveId " + std::to_string(next) + " names no curve of this level");
        } else if (e.kind == "curvetrigger") {
            const int64_t id = IntField(e, "curveId", 0);
            if (!curves.count(id))
                problem(p.line, "the curve trigger's curveId " + std::to_string(id) +
                                    " names no curve of this level");
        }
    }
}

}  // namespace tt::game
