/*
 * Fills and animates a single row. Init settles whether it is laid out as the player or as a bot,
 * and UpdateMe then changes its rank and score as the board runs. Highlighting and moving are
 * tweens on the row's own transform, so they add to whatever its parent is doing.
 */
#include "game/ui/LeaderboardPlayerSlot.h"

#include "game/ui/CountryFlag.h"
#include "platform/core/Log.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

std::string RankText(int rank) {
    return "#" + std::to_string(rank);
}

void LeaderboardPlayerSlot::Visit(FieldVisitor& v) {
    v("m_TextName", m_TextName);
    v("m_TextRank", m_TextRank);
    v("m_TextScore", m_TextScore);
    v("m_FondColorized", m_FondColorized);
    v("m_FlagImage", m_FlagImage);
    v("ptsIcon", ptsIcon);
    v("m_Rank", m_Rank);
    v("m_IsPlayer", m_IsPlayer);
    v("aiRankColor", aiRankColor);
    v("aiFondColor", aiFondColor);
}

void LeaderboardPlayerSlot::Init(const std::string& name, int rank, int score, bool isPlayer,
                                 const std::string& flag) {
    m_IsPlayer = isPlayer;
    m_Rank = rank;
    if (m_TextName) m_TextName->SetText(name);
    if (m_TextRank) m_TextRank->SetText(RankText(rank));
    if (isPlayer) {
        if (m_TextScore) m_TextScore->SetText(std::to_string(score));
        if (m_FlagImage) m_FlagImage->SetActive(false);
    } else {
        // The score of a bot is hidden, so the 0 that later UpdateMe calls write there does not
        // show.
        if (m_TextScore) m_TextScore->gameObject()->SetActive(false);
        if (m_TextName) m_TextName->color = aiRankColor;
        if (m_FlagImage) {
            m_FlagImage->SetActive(true);
            CountryFlag::Paint(*m_FlagImage->transform(), flag, 3.f);
        }
    }
    UpdateColor();
}

void LeaderboardPlayerSlot::UpdateMe(int score, int rank) {
    // The score tween calls this on each step, so the rank text and colours are touched only when
    // the rank differs from the one stored by Init or the last call.
    if (rank != m_Rank) {
        m_Rank = rank;
        if (m_TextRank) m_TextRank->SetText(RankText(rank));
        UpdateColor();
    }
    if (m_TextScore) m_TextScore->SetText(std::to_string(score));
}

void LeaderboardPlayerSlot::HighLightMe() {
    Tweens::Scale(*transform(), 1.2f, 0.2f).SetEase(Ease::Linear);
}

void LeaderboardPlayerSlot::DeLightMe(float delay) {
    StartRoutine(*this, DeLightRoutine(delay), "DeLightMe");
}

Routine LeaderboardPlayerSlot::DeLightRoutine(float delay) {
    Log::Info("DeLightMe");
    co_await Seconds(delay);
    Tweens::Scale(*transform(), 1.f, 0.1f).SetEase(Ease::Linear);
    co_await Seconds(0.1f);
}

// goalY is in the parent's space, which lets a row change place while the list scrolls.
void LeaderboardPlayerSlot::GotToPosition(float goalY, float duration, float delay) {
    Tweens::LocalMoveY(*transform(), goalY, duration).SetEase(Ease::OutSine).SetDelay(delay);
}

void LeaderboardPlayerSlot::UpdateColor() {
    // The player's row keeps the colours it was designed with.
    if (m_IsPlayer) return;
    // A list with fewer than two backgrounds, or with an empty entry, just leaves that part
    // uncoloured.
    if (m_FondColorized.size() > 0 && m_FondColorized[0]) m_FondColorized[0]->color = aiRankColor;
    if (m_FondColorized.size() > 1 && m_FondColorized[1]) m_FondColorized[1]->color = aiFondColor;
}

}  // namespace tt::game
