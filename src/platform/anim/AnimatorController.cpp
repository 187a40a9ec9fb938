/*
 * Looks up states by name and checks a controller's links. Triggers store state names, so a
 * trigger resolves in two steps, from trigger to name to index, and -1 means that either step
 * failed. Validate uses the same lookup, so a link it reports as unknown is one for which
 * FindState gives -1.
 */
#include "platform/anim/AnimatorController.h"

#include <set>

namespace tt {

int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindTriggerTarget(std::string_view trigger) const {
    for (auto& [t, s] : triggers)
        if (t == trigger) return FindState(s);
    return -1;
}

std::string AnimatorController::Validate() const {
    std::string problems;
    auto add = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
    std::set<std::string> seen;
    for (auto& s : states) {
        // Lookup stops at the first match, so a second state of the same name could not be reached
        // by name.
        if (!seen.insert(s.name).second) add("duplicate state \"" + s.name + "\"");
        // Written as a negation so that a NaN length is reported too.
        if (!(s.length > 0)) add("state \"" + s.name + "\" has no length");
        if (!s.next.empty() && FindState(s.next) < 0)
            add("state \"" + s.name + "\" leads to unknown \"" + s.next + "\"");
        for (auto& e : s.events)
            if (e.normalizedTime < 0 || e.normalizedTime > 1)
                add("event \"" + e.function + "\" of \"" + s.name + "\" is outside 0..1");
    }
    if (FindState(defaultState) < 0) add("default state \"" + defaultState + "\" is unknown");
    for (auto& [t, s] : triggers)
        if (FindState(s) < 0) add("trigger \"" + t + "\" leads to unknown state \"" + s + "\"");
    return problems;
}

}  // namespace tt
