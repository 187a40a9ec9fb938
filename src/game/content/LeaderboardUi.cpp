/*
 * Builds the ranking board of the win panel and hands its parts to a LeaderboardManager, which
 * gets pointers to them instead of searching. The nesting matters: the board frames a viewport
 * that clips, the viewport holds a strip, and the strip holds the row template. Template, board,
 * flying gem and banner all start switched off.
 */
#include "game/content/LeaderboardUi.h"

#include "game/ui/LeaderboardManager.h"
#include "game/ui/LeaderboardPlayerSlot.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace tt::game {

namespace {

constexpr float kRowWidth = 880.f;
constexpr float kRowHeight = 96.f;
// Rows the viewport shows: the player's and two on each side.
constexpr float kViewportHeight = 5.f * 112.f;
const Color kInk{0.13f, 0.16f, 0.24f};

// The x is the middle of the text box measured from the middle of the row, so the left edge of a
// row lies at -440. The text starts empty.
Text* RowText(const char* name, Transform* row, float x, float width, TextAnchor align, Color c) {
    Text* t = ui::CreateText(name, row, "", 44, {x, 0}, {width, kRowHeight}, c);
    t->alignment = align;
    return t;
}

/// The row template: the player's colours are the designed ones, a bot's come from Init.
LeaderboardPlayerSlot* BuildRow(Transform* parent) {
    Image* fond = ui::CreateImage("Slot Template", parent, {0, 0}, {kRowWidth, kRowHeight},
                                  Color(1.f, 0.86f, 0.4f), Sprite::RoundedRect(28));
    Transform* row = fond->transform();
    auto* slot = row->gameObject()->AddComponent<LeaderboardPlayerSlot>();
    // The badge's left edge falls at -440 + 95 - 85 = -430, which leaves a margin of 10 inside the
    // row.
    Image* badge = ui::CreateImage("Rank Badge", row, {-kRowWidth / 2 + 95, 0}, {170, kRowHeight - 16},
                                   Color(0.93f, 0.5f, 0.1f), Sprite::RoundedRect(22));
    slot->m_FondColorized = {badge, fond};
    slot->m_TextRank =
        RowText("Rank", row, -kRowWidth / 2 + 95, 170, TextAnchor::MiddleCenter, Color::White());
    slot->m_TextRank->fontSize = 38;
    // The flag's own image is a dark frame that keeps white bands apart from the white row.
    Image* flag =
        ui::CreateImage("Flag", row, {-kRowWidth / 2 + 240, 0}, {90, 62}, Color(0.25f, 0.27f, 0.33f));
    flag->gameObject()->AddComponent<RectMask2D>();
    slot->m_FlagImage = flag->gameObject();
    slot->m_TextName = RowText("Name", row, 70, 400, TextAnchor::MiddleLeft, kInk);
    // This box spans 160 to 350 and is right-aligned, so scores of any length end 10 short of the
    // gem, whose left edge is at 360.
    slot->m_TextScore = RowText("Score", row, 255, 190, TextAnchor::MiddleRight, kInk);
    Image* gem = ui::CreateImage("Pts Icon", row, {kRowWidth / 2 - 50, 0}, {60, 60}, Color(0.4f, 0.9f, 1.f),
                                 Sprite::Shape(Sprite2D::Gem));
    slot->ptsIcon = gem->gameObject();
    return slot;
}

}  // namespace

// Call it once per panel: an existing node and manager are reused, but the board, gem and banner
// are created anew each time.
LeaderboardManager* BuildLeaderboardUi(GameObject& winPanel) {
    Transform* node = winPanel.transform()->Find("Leaderboard");
    if (!node)
        node = ui::CreateRect("Leaderboard", winPanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120},
                              {kRowWidth + 60, kViewportHeight + 60})
                   ->transform();
    auto* lm = node->gameObject()->GetComponent<LeaderboardManager>();
    if (!lm) lm = node->gameObject()->AddComponent<LeaderboardManager>();

    Image* board = ui::CreateImage("Board", node, {0, 0}, {kRowWidth + 60, kViewportHeight + 60},
                                   Color(0.1f, 0.14f, 0.3f, 0.85f), Sprite::RoundedRect(36));
    lm->m_LeaderboardObject = board->gameObject();
    RectTransform* viewport = ui::CreateRect("Viewport", board->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                             {0, 0}, {kRowWidth + 40, kViewportHeight});
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* slots = ui::CreateRect("Slots", viewport->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                          {kRowWidth, kRowHeight});
    lm->slotsParent = slots->transform();
    LeaderboardPlayerSlot* templ = BuildRow(slots->transform());
    // The template lives in the strip itself, so it must be off or it would show as an extra row.
    templ->gameObject()->SetActive(false);
    lm->m_PlayerSlotObject = templ;
    // Rows are 96 high, so a step of 112 leaves gaps of 16. It must match the 112 in
    // kViewportHeight, or the viewport no longer shows five whole steps.
    lm->m_SlotOffset = 112.f;

    // The gems fly from the win screen's gem counter when it has one.
    Vec2 gemStart{-120, 420};
    // The counter's world position is turned into the node's own space. That also serves as a
    // position on the board, because the board sits at the node's centre.
    if (Transform* gem = winPanel.transform()->Find("Gem")) {
        const Vec3 local = node->InverseTransformPoint(gem->position());
        gemStart = {local.x, local.y};
    }
    RectTransform* start =
        ui::CreateRect("Gem Start", board->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, gemStart, {10, 10});
    lm->initialPtsGainIconPos = start->transform();
    Image* icon = ui::CreateImage("Gem Icon", board->transform(), gemStart, {64, 64}, Color(0.4f, 0.9f, 1.f),
                                  Sprite::Shape(Sprite2D::Gem));
    icon->gameObject()->SetActive(false);
    lm->ptsGainIcon = icon->gameObject();

    // The milestone banner, for a designer's animation to call.
    Image* banner = ui::CreateImage("Top Rank", node, {0, kViewportHeight / 2 + 70}, {520, 80},
                                    Color(0.95f, 0.5f, 0.1f), Sprite::RoundedRect(30));
    // The banner hangs on the node, not on the board, so it needs its own switch. Its centre is at
    // 280 + 70 = 350, so its lower edge, 310, just meets the board's top edge.
    lm->topXRankAchievedText = ui::CreateText("Rank", banner->transform(), "", 48, {0, 0}, {500, 80});
    banner->gameObject()->SetActive(false);
    lm->topXRankAchievedObj = banner->gameObject();
    // Only the board is switched off; the node that carries the manager is left as it was.
    board->gameObject()->SetActive(false);
    return lm;
}

}  // namespace tt::game
