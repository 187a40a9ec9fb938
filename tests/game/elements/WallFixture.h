#pragma once
// The army world with a nav mesh under its tiles and a nav-mesh agent on every soldier, plus
// builders for the walls the train meets: a breakable wall in its own frame (x across, y towards
// the arriving train, z up) with contact box, piece template, spots and labels.

#include <memory>
#include <string>

#include "game/elements/BreakableWall.h"
#include "game/elements/BreakableWallPart.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/TextMesh.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {

inline Quat WallFrame() {
    return glm::quat_cast(glm::mat3(Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)));
}

class WallWorld : public ArmyWorld {
    static ArmyOptions WithNav(ArmyOptions o) {
        o.nav = true;
        return o;
    }

public:
    explicit WallWorld(ArmyOptions o = {}) : ArmyWorld(WithNav(o)) {
        Time::Reset();
        // Apart from the wall layer, whose colliders take away the tile under them.
        breakableLayer = Layers::Define("Breakable Wall");
        auto* agent = soldierTemplate->AddComponent<NavMeshAgent>();
        agent->radius = 0.15f;
        agent->SetEnabled(false);
        soldierTemplate->GetComponent<Stickman>()->myNavMeshAgent = agent;
    }
    ~WallWorld() { PlayerControllerTrain::sharedInstance.Reset(); }

    /// Tiles with their nav floor.
    void NavStrip(int x0, int x1, int z0, int z1) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                Tile(x, z);
                nav->AddBox(At(x, z) + Vec3(0, -0.1f, 0), Vec3(kPitch / 2, 0.1f, kPitch / 2));
            }
    }

    /// A breakable wall across cell (x, z) facing a train that comes up from -z.
    BreakableWall* Breakable(int x, int z, int amount, float width = 4.5f) {
        GameObject* go = GameObject::Create("Wall");
        go->SetActive(false);
        go->layer = breakableLayer;
        go->transform()->SetPosition(At(x, z));
        go->transform()->SetRotation(WallFrame());
        auto* box = go->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        GameObject* part = GameObject::Create("Part", go->transform());
        part->layer = breakableLayer;
        auto* partBox = part->AddComponent<BoxCollider>();
        partBox->SetCenter(Vec3(0.5f, 0, 0.5f));
        partBox->SetTrigger(true);
        auto* piece = part->AddComponent<BreakableWallPart>();
        piece->m_Collider = partBox;
        piece->m_BorderLeft = GameObject::Create("Left", part->transform());
        piece->m_BorderRight = GameObject::Create("Right", part->transform());
        GameObject* push = GameObject::Create("Push", go->transform());
        push->transform()->SetLocalPosition(Vec3(0, -1.5f, 0));
        GameObject* spots = GameObject::Create("Spots", go->transform());
        for (int i = 0; i < 5; ++i) {
            GameObject* s = GameObject::Create("Spot" + std::to_string(i), spots->transform());
            s->transform()->SetLocalPosition(Vec3(-1.6f + 0.8f * static_cast<float>(i), 0.35f, 0));
        }
        auto* goal = GameObject::Create("Goal", go->transform())->AddComponent<TextMesh>();
        GameObject* panel = GameObject::Create("Panel", go->transform());
        auto* count = GameObject::Create("Count", panel->transform())->AddComponent<TextMesh>();
        auto* wall = go->AddComponent<BreakableWall>();
        wall->amount = amount;
        wall->width = width;
        wall->m_WallPartObject = part;
        wall->m_CurveWall = {0.f, -1.f, 0.f};
        wall->m_TextGoal = goal;
        wall->m_BoxCollider = box;
        wall->pushTargerPos = push->transform();
        wall->spotsToReachParent = spots->transform();
        wall->myCountText = count;
        wall->isUpdateText = true;
        go->SetActive(true);
        return wall;
    }

    /// Every soldier of the train, on its car or away from it.
    std::vector<Stickman*> AllSoldiers() const {
        std::vector<Stickman*> out;
        for (Stickman* s : FindObjectsOfType<Stickman>())
            if (!s->gameObject()->isDestroyed()) out.push_back(s);
        return out;
    }
    /// Soldiers standing on their cars (children of a troop node).
    int SoldiersOnCars() const {
        int n = static_cast<int>(Troops(headHolder).size());
        for (size_t i = 0; i < train->tail.size(); ++i) n += static_cast<int>(Troops(CarHolder(i)).size());
        return n;
    }

    std::unique_ptr<NavSystem>& nav = systems.nav;
    int breakableLayer = -1;
};

}  // namespace tt::game::testing
