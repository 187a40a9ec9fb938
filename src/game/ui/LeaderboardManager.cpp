/*
 * Turns a change of score into a climb on a simulated ranking. The leaderboardDue event hands the
 * old and new score to ShowLeaderBoard, which reads both ranks off the curve, builds the rows at
 * their starting places and starts a routine. One tween then drives m_CoefScoreAnimated, from
 * which UpdateValues works out the player's score and rank, while another slides slotsParent down
 * past the player's fixed row. Near the end the overtaken bots drop one place to open a gap for
 * the player. Ranks and overtakenRows_ must be set before Create, which numbers the bots from
 * them.
 */
#include "game/ui/LeaderboardManager.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "game/shared/Services.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace tt::game {

namespace {

// Keys of saved preferences: changing a string loses the progress stored under it.
const char* const kLastRankCelebratedKey = "LastRankCelebrated";
const char* const kTop5000Key = "Top5000Reached";
const char* const kTop2500Key = "Top2500Reached";

}  // namespace

void LeaderboardManager::Visit(FieldVisitor& v) {
    v("m_PlayerSlotObject", m_PlayerSlotObject);
    v("m_SlotOffset", m_SlotOffset);
    v("m_LeaderboardObject", m_LeaderboardObject);
    v("ptsGainIcon", ptsGainIcon);
    v("slotsParent", slotsParent);
    v("m_BotsAnimationEasing", m_BotsAnimationEasing);
    v("initialPtsGainIconPos", initialPtsGainIconPos);
    v("topXRankAchievedObj", topXRankAchievedObj);
    v("topXRankAchievedText", topXRankAchievedText);
    v("m_PlayerSlot", m_PlayerSlot);
    v("m_BotSlotList", m_BotSlotList);
    v("currentPlayerObj", currentPlayerObj);
}

void LeaderboardManager::Awake() {
    // A second instance stops here, before it loads names or subscribes, so one board answers the
    // event.
    if (!SingleInstance<LeaderboardManager>::Claim(this, sharedInstance)) return;
    if (m_PseudosPool.empty()) {
        auto pool = services::NamePool::Load(services::NamePool::DefaultFile());
        if (pool)
            m_PseudosPool = std::move(pool.Value());
        else
            Log::Info("leaderboard: " + pool.ErrorMessage() + "; the bots have no names");
    }
    // The callback tests a Ref, so an event after this object is gone does nothing. The packed id
    // is the owner key OnDestroy unsubscribes with.
    const Ref<LeaderboardManager> self(this);
    GameManager::leaderboardDue.Subscribe(
        [self](int pastScore, int newScore) {
            if (LeaderboardManager* l = self.get()) l->ShowLeaderBoard(pastScore, newScore);
        },
        id().Packed());
}

void LeaderboardManager::OnDestroy() {
    GameManager::leaderboardDue.UnsubscribeOwner(id().Packed());
    SingleInstance<LeaderboardManager>::Release(this, sharedInstance);
}

int LeaderboardManager::GetRankWithScore(int score) const {
    // Scores outside 0 to the top score take the rank at the nearer end; a fractional rank rounds
    // up, 99.2 to 100.
    const int s = std::clamp(score, 0, std::max(0, m_ProgressionData.m_TopLeaderboardScore));
    const float r = std::ceil(m_ProgressionData.m_ProgressionCurve.Evaluate(static_cast<float>(s)));
    // A curve drawn below rank 1 would ask for a negative number of rows above the player.
    return std::max(1, static_cast<int>(r));
}

// When more than kMaxOvertakenRows bots are overtaken, the lower half of the rows counts up from
// the old rank and the upper half leads to the new one. From 1000 to 500 there are 150 rows: slots
// 1 to 75 show 999 to 925, then slot 76 jumps to 574 and slot 150 shows 500. Shorter climbs have
// no jump.
int LeaderboardManager::BotRankAbove(int slot) const {
    const int overtaken = std::max(0, m_PastRank - m_NewRank);
    if (overtaken == overtakenRows_ || slot <= overtakenRows_ / 2) return m_PastRank - slot;
    return m_NewRank + overtakenRows_ - slot;
}

void LeaderboardManager::ShowLeaderBoard(int pastScore, int newScore) {
    if (ptsGainIcon) ptsGainIcon->SetActive(false);
    if (m_PlayerSlotObject && m_PlayerSlotObject->ptsIcon) m_PlayerSlotObject->ptsIcon->SetActive(false);
    m_CoefScoreAnimated = 0.f;
    m_PastScore = pastScore;
    m_NewScore = newScore;
    m_ScoreShowed = static_cast<float>(pastScore);
    m_PastRank = GetRankWithScore(pastScore);
    m_NewRank = GetRankWithScore(newScore);
    m_LastRankShowed = m_PastRank;
    // Spent coins can make the new score the lower one; the board then shows no climb.
    overtakenRows_ = std::clamp(m_PastRank - m_NewRank, 0, kMaxOvertakenRows);
    // Up to five bots stay above the player's final place, fewer near the top. Climbing from 6 to
    // 3 gives c = 2 and a = 5; the other five names are for the rows below.
    const int c = std::min(5, m_NewRank - 1);
    const int a = c + overtakenRows_;
    std::vector<std::string> names;
    if (services::Services::isInstalled() && !m_PseudosPool.empty())
        names = services::Services::pseudonyms().GetRandomNames(m_PseudosPool, a + 5);
    // The default lies behind all the built-in milestones, so on a new save the first one crossed
    // counts.
    m_LastRankCelebrated = Prefs().GetInt(kLastRankCelebratedKey, 200000);
    Create(names, a);
    StartRoutine(*this, StartAnimationOfLeaderboard(), "StartAnimationOfLeaderboard");
}

void LeaderboardManager::ClearLeaderboardList() {
    // The last climb left slotsParent scrolled, so it returns to the origin before new rows are
    // placed. Child 0 is kept from board to board.
    if (slotsParent) {
        if (auto* rt = slotsParent->gameObject()->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({0, 0});
        else
            slotsParent->SetLocalPosition(Vec3(0));
        const auto children = slotsParent->children();
        for (size_t i = 1; i < children.size(); ++i) Destroy(children[i]->gameObject());
    }
    if (currentPlayerObj) Destroy(currentPlayerObj.get());
    // The player's row is not under slotsParent; a second board would otherwise show two.
    if (m_PlayerSlot) Destroy(m_PlayerSlot->gameObject());
    m_BotSlotList.clear();
}

// Slots count rows from the player's starting place, positive upwards: slot 2 at the default
// offset sits at y = 224. Needs m_PlayerSlotObject, which Create checks first.
LeaderboardPlayerSlot* LeaderboardManager::MakeBot(const std::string& name, int rank, int slot) {
    Transform* parent = m_PlayerSlotObject->transform()->parent();
    GameObject* go = Instantiate(*m_PlayerSlotObject->gameObject(), parent);
    go->transform()->SetLocalPosition(Vec3(0, m_SlotOffset * static_cast<float>(slot), 0));
    auto* slotRow = go->GetComponent<LeaderboardPlayerSlot>();
    const auto& flags = m_ProgressionData.m_FlagList;
    const std::string flag =
        flags.empty() ? std::string()
                      : flags[static_cast<size_t>(Random::Range(0, static_cast<int>(flags.size())))];
    slotRow->Init(name, rank, 0, false, flag);
    go->SetActive(true);
    m_BotSlotList.emplace_back(slotRow);
    currentPlayerObj = go;
    return slotRow;
}

void LeaderboardManager::Create(const std::vector<std::string>& names, int botsAbove) {
    ClearLeaderboardList();
    if (!m_PlayerSlotObject) return;
    // A pool smaller than the board repeats its names rather than leaving rows blank.
    auto name = [&](int i) {
        return names.empty() ? std::string("Player") : names[static_cast<size_t>(i) % names.size()];
    };
    GameData* gd = GameData::sharedInstance.get();
    const std::string playerName = gd ? gd->playerDataInstance.playerName.value_or("YOU") : "YOU";

    // Parented to this component instead of the template's parent, so the row stays put while the
    // bots scroll past.
    GameObject* player = Instantiate(*m_PlayerSlotObject->gameObject(), transform());
    auto* row = player->GetComponent<LeaderboardPlayerSlot>();
    row->Init(playerName, m_PastRank, m_PastScore, true, {});
    if (row->ptsIcon) row->ptsIcon->SetActive(true);
    player->transform()->SetLocalPosition(Vec3(0));
    player->SetActive(true);
    m_PlayerSlot = row;
    currentPlayerObj = player;

    // With a past rank of 10, the rows below read 11 to 15 and those above count down from 9.
    for (int i = 0; i < 5; ++i) MakeBot(name(i), m_PastRank + i + 1, -(i + 1));
    for (int i = 0; i < botsAbove; ++i) MakeBot(name(5 + i), BotRankAbove(i + 1), i + 1);

    m_PlayerSlot->UpdateMe(m_PastScore, m_PastRank);
    if (m_LeaderboardObject) m_LeaderboardObject->SetActive(true);
}

Routine LeaderboardManager::StartAnimationOfLeaderboard() {
    co_await Seconds(1.f);
    // The tweens are only started by this call; it returns at once with the length of the scroll,
    // which is waited out before the button shows.
    const float t = AnimReceptionPoints();
    co_await Seconds(t);
    Log::Info("Animaion end, show continue button");
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlaySuccess();
    if (UIManager::sharedInstance) UIManager::sharedInstance->ShowContinueBtn();
}

float LeaderboardManager::AnimReceptionPoints() {
    // Counting takes 5 ms a point within 1 to 3 s: a gain of 400 lasts 2 s, one of 50 lasts 1 s.
    const float d = std::clamp(0.005f * static_cast<float>(m_NewScore - m_PastScore), 1.f, 3.f);
    Ref<LeaderboardManager> self(this);
    Tweens::Float(0.f, 1.f, d,
                  [self](float v) {
                      if (LeaderboardManager* m = self.get()) {
                          m->m_CoefScoreAnimated = v;
                          m->UpdateValues();
                      }
                  })
        .SetEase(Ease::Linear)
        .SetDelay(0.2f)
        .SetLink(*this);
    // The scroll ends at least 1.3 s after the count, which finishes at d + 0.2. The row's shrink
    // and the bots' rank change are timed back from the scroll's end.
    const float t = d + Random::Range(1.5f, 2.f);
    if (m_PlayerSlot) {
        m_PlayerSlot->HighLightMe();
        m_PlayerSlot->DeLightMe(t - 0.1f);
    }
    StartRoutine(*this, AnimPtsCollect(), "AnimPtsCollect");
    if (slotsParent)
        Tweens::LocalMoveY(*slotsParent, -m_SlotOffset * static_cast<float>(overtakenRows_), t)
            .SetEase(m_BotsAnimationEasing);
    StartRoutine(*this, UpdateBotRankAfter(t - 0.05f), "UpdateBotRank");
    return t;
}

Routine LeaderboardManager::UpdateBotRankAfter(float delay) {
    co_await Seconds(delay);
    UpdateBotRank(m_NewRank, m_PastRank);
}

void LeaderboardManager::UpdateValues() {
    m_ScoreShowed =
        math::Lerp(static_cast<float>(m_PastScore), static_cast<float>(m_NewScore), m_CoefScoreAnimated);
    // Halfway from rank 10 to 7 the value is 8.5, shown as 8.
    const int r = static_cast<int>(std::floor(
        math::Lerp(static_cast<float>(m_PastRank), static_cast<float>(m_NewRank), m_CoefScoreAnimated)));
    if (m_PlayerSlot) m_PlayerSlot->UpdateMe(static_cast<int>(std::floor(m_ScoreShowed)), r);
    // Past this line the shown rank has just improved, so the haptic plays once per new rank shown
    // and not on every tween step. A board without a climb leaves here.
    if (r >= m_LastRankShowed || m_LastRankShowed < 2) return;
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayWeakHaptic();
    for (int m : m_ProgressionData.m_RankToCelebrateList) {
        // A milestone counts when it is reached and better than the last one saved. One step can
        // cross several: on a new save with the built-in list, r = 2400 first takes 5000 and sets
        // the top 5000 key, then takes 2500 and, with that key now present, sets the top 2500 key.
        if (!(r <= m && m < m_LastRankCelebrated)) continue;
        m_LastRankCelebrated = m;
        (void)Prefs().SetInt(kLastRankCelebratedKey, m);
        if (r == 1) {
            Log::Info("reached rank 1");
        } else if (r <= 5000) {
            if (!Prefs().HasKey(kTop5000Key))
                (void)Prefs().SetInt(kTop5000Key, 1);
            else if (r <= 2500 && !Prefs().HasKey(kTop2500Key))
                (void)Prefs().SetInt(kTop2500Key, 1);
        }
    }
    m_LastRankShowed = r;
}

// Run once per climb, since each call adds one to the ranks in range. From 10 to 7, the bots at 7,
// 8 and 9 become 8, 9 and 10 and move down a row, leaving the place of rank 7 to the player.
// Positions are local, so the unfinished scroll of slotsParent does not disturb them.
void LeaderboardManager::UpdateBotRank(int newRank, int pastRank) {
    for (const Ref<LeaderboardPlayerSlot>& bot : m_BotSlotList) {
        LeaderboardPlayerSlot* b = bot.get();
        if (!b || b->m_Rank < newRank || b->m_Rank >= pastRank) continue;
        b->UpdateMe(0, b->m_Rank + 1);
        // The row's place in the climb: the last one overtaken moves first.
        const int slot = static_cast<int>(std::lround(b->transform()->localPosition().y / m_SlotOffset));
        const float y = b->transform()->localPosition().y;
        b->GotToPosition(y - m_SlotOffset, 0.2f, static_cast<float>(overtakenRows_ - slot) * 0.02f);
    }
}

Routine LeaderboardManager::AnimPtsCollect() {
    const int gems = GameManager::sharedInstance ? GameManager::sharedInstance->GetGemsWon() : 0;
    const int n = std::min(gems, 40);
    // Icons are due every 1/n s by the clock, several in one frame when frames are longer than
    // that, so all of them leave within the second whatever the frame rate.
    const float start = Time::time;
    // With 40 icons at 10 frames a second, one leaves at once and four on each later frame until
    // the last ones. Without gems the loop is skipped, so n is not zero in the division.
    for (int i = 0; i < n;) {
        while (i < n && static_cast<float>(i) / static_cast<float>(n) <= Time::time - start + 1e-4f) {
            if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayClick();
            AnimatePtsTravel();
            ++i;
        }
        if (i < n) co_await NextFrame();
    }
}

void LeaderboardManager::AnimatePtsTravel() {
    if (!ptsGainIcon || !m_LeaderboardObject || !initialPtsGainIconPos) return;
    GameObject* icon = Instantiate(*ptsGainIcon, m_LeaderboardObject->transform());
    icon->transform()->SetPosition(initialPtsGainIconPos->position());
    icon->SetActive(true);
    // Without a score text to fly to, the icon stays where it started until it is destroyed.
    Vec3 goal = icon->transform()->position();
    if (m_PlayerSlot && m_PlayerSlot->m_TextScore) goal = m_PlayerSlot->m_TextScore->transform()->position();
    Ref<GameObject> ref(icon);
    Tweens::Move(*icon->transform(), goal, 1.f).SetEase(Ease::InCubic).OnComplete([ref] {
        if (ref) Destroy(ref.get());
    });
}

void LeaderboardManager::CelebrateRank(int rank) {
    if (!topXRankAchievedObj) return;
    topXRankAchievedObj->SetActive(true);
    if (topXRankAchievedText) topXRankAchievedText->SetText(std::to_string(rank));
    // Finishing a running pop first lets localScale give the resting size. Otherwise a second call
    // during the tween would take an enlarged scale as its target and the object would grow.
    Tweens::Complete(*topXRankAchievedObj);
    Transform* t = topXRankAchievedObj->transform();
    const Vec3 scale = t->localScale();
    t->SetLocalScale(scale * 1.2f);
    Tweens::Scale(*t, scale, 0.1f).SetEase(Ease::Linear);
    Log::Info("UpdateAffichageRankCohort");
}

void LeaderboardManager::UpdateScoreToShow(int score, int rank) {
    if (m_PlayerSlot) m_PlayerSlot->UpdateMe(score, rank);
}

}  // namespace tt::game
