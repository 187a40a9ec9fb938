#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystemImpl.h"

namespace tt {

using namespace nav_detail;

namespace {

// Slots of a new crowd. Detour walks every slot of its crowd several times an update, used or
// not, so the crowd starts small and doubles when full, up to NavSystemConfig::maxAgents.
constexpr int kFirstCrowdSlots = 64;

// Moves one slot's whole state into a fresh crowd's slot of the same index. The corridor owns its
// path buffer, so it is copied through its own calls; the rest holds no pointers.
void MoveAgentState(const dtCrowdAgent& from, dtCrowdAgent& to) {
    alignas(dtPathCorridor) unsigned char corridor[sizeof(dtPathCorridor)];
    std::memcpy(corridor, static_cast<const void*>(&to.corridor), sizeof corridor);
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(dtCrowdAgent));
    std::memcpy(static_cast<void*>(&to.corridor), corridor, sizeof corridor);
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    // The old crowd's own path search does not move with it: such a request starts again.
    if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        to.targetPathqRef = DT_PATHQ_INVALID;
        to.targetState = to.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
    }
}

}  // namespace

bool NavSystem::Impl::CreateCrowd() {
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(std::min(cfg.maxAgents, kFirstCrowdSlots), cfg.maxAgentRadius, mesh.get())) {
        crowd.reset();
        return false;
    }
    SetAvoidanceLevels();
    return true;
}

// Every slot keeps its index (agents and obstacles hold them), so the crowd steps exactly as
// one created at the larger size would.
bool NavSystem::Impl::GrowCrowd() {
    const int slots = crowd->getAgentCount();
    if (slots >= cfg.maxAgents) return false;
    const int bigger = static_cast<int>(std::min<long>(2L * slots, cfg.maxAgents));
    std::unique_ptr<dtCrowd, CrowdDel> next(dtAllocCrowd());
    if (!next || !next->init(bigger, cfg.maxAgentRadius, mesh.get())) {
        Log::Error("nav: could not grow the crowd to " + std::to_string(bigger) +
                   " slots (lower NavSystemConfig::maxAgents)");
        return false;
    }
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
        next->setObstacleAvoidanceParams(i, crowd->getObstacleAvoidanceParams(i));
    // Fill the same indices, free ones included, then free those again.
    const dtCrowdAgentParams blank{};
    for (int i = 0; i < slots; ++i) {
        const dtCrowdAgent* from = crowd->getAgent(i);
        const int idx = next->addAgent(from->active ? from->npos : F(origin), &blank);
        TT_ASSERT(idx == i, "a fresh crowd fills its slots in order");
        if (from->active) MoveAgentState(*from, *next->getEditableAgent(idx));
    }
    for (int i = 0; i < slots; ++i)
        if (!crowd->getAgent(i)->active) next->removeAgent(i);
    crowd = std::move(next);
    return true;
}

int NavSystem::Impl::AddToCrowd(const float* pos, const dtCrowdAgentParams& params) {
    int idx = crowd->addAgent(pos, &params);
    while (idx < 0 && GrowCrowd()) idx = crowd->addAgent(pos, &params);
    return idx;
}

}  // namespace tt
