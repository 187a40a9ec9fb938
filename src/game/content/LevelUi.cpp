/*
 * Builds the level scene's whole interface from code. BuildLevelUi makes the canvas and a
 * UIManager, then hands both to one builder after another; each makes a panel, fills it through
 * the small helpers at the top and stores what must change later in the UIManager's fields. Taps
 * travel the other way: a button's handler looks up the shared UIManager at the moment of the
 * click and calls one of its methods. The menu header and main menu start visible, while the HUD,
 * win, lose, upgrade and settings panels and the hand are built complete and then switched off.
 * The order of creation matters throughout, since later siblings draw on top.
 */
#include "game/content/LevelUi.h"

#include "game/flow/CanvasScaleOnly.h"
#include "game/ui/HideOnGameStart.h"
#include "game/ui/LevelItemManager.h"
#include "game/ui/UIManager.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace tt::game {

// Panels are laid out on a 1080 x 1920 canvas that follows the screen's width on screens narrower
// than 9:16 (its height is then the screen's: 2340 on a tall phone) and the height on wider ones
// (its width grows: 1440 on a 3:4 tablet), so every element is anchored to the edge it belongs to.
// Buttons are at least 110 units (55 px on a 540-wide screen) on their short side.

namespace {

const Color kBlue{0.16f, 0.5f, 0.86f};
const Color kGreen{0.3f, 0.78f, 0.35f};
const Color kRed{0.86f, 0.27f, 0.25f};
const Color kGold{1.f, 0.8f, 0.2f};
const Color kNavy{0.1f, 0.16f, 0.36f};
const Color kInk{0.15f, 0.15f, 0.18f};

// Anchors are fractions of the parent with y pointing up, so offsets from a top anchor have a
// negative y and offsets from a right anchor a negative x.
constexpr Vec2 kTop{0.5f, 1.f};
constexpr Vec2 kBottom{0.5f, 0.f};
constexpr Vec2 kTopLeft{0.f, 1.f};
constexpr Vec2 kTopRight{1.f, 1.f};

/// Pins a built element to one point of its parent (the element keeps its centre pivot).
template <typename T>
T* Pin(T* element, Vec2 anchor) {
    // The position is read first and written back after the anchors change, so the same numbers
    // now count from the new anchor: {0, -300} pinned to kTop lies 300 units below the top edge.
    // The element must carry a RectTransform, as r is used without a test.
    auto* r = element->gameObject()->template GetComponent<RectTransform>();
    const Vec2 pos = r->anchoredPosition();
    r->SetAnchors(anchor, anchor);
    r->SetAnchoredPosition(pos);
    return element;
}

// Anchors from {0, 0} to {1, 1} with no offsets stretch the panel over its parent, so its edges
// follow the canvas on any screen shape and children pinned to them stay put.
GameObject* Panel(const char* name, Transform* parent) {
    return ui::CreateRect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject();
}

/// A full-screen dimmer that also keeps taps from reaching the play surface behind.
void Shade(Transform* panel, float alpha) {
    // Call this before adding the panel's other content: as the first sibling it lies beneath the
    // buttons, while added last it would cover them. Unlike Picture and Bar it leaves
    // raycastTarget alone, because this image is meant to catch taps.
    RectTransform* r = ui::CreateRect("Shade", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    r->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, alpha);
}

// Text for use over the scene or a coloured panel: the dark outline keeps light letters readable
// on a light background. Dark text on the white settings card uses ui::CreateText directly
// instead.
Text* Label(const std::string& name, Transform* parent, const std::string& text, float size, Vec2 pos,
            Vec2 box = {900, 120}, Color c = Color::White()) {
    Text* t = ui::CreateText(name, parent, text, size, pos, box, c);
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = Color(0, 0, 0, 0.8f);
    o->effectDistance = {3, -3};
    return t;
}

Button* BigButton(const std::string& name, Transform* parent, const std::string& text, Vec2 pos, Color c,
                  Vec2 size = {600, 160}) {
    // The caption is found by its child name "Label", which BuildLose relies on as well. If the
    // child or its Text is not there, the button is still returned, just without the larger font.
    Button* b = ui::CreateButton(name, parent, pos, size, text, c, Sprite::RoundedRect(40));
    if (Transform* label = b->transform()->Find("Label"))
        if (auto* t = label->gameObject()->GetComponent<Text>()) t->fontSize = 64;
    return b;
}

// Only the member pointer is captured, not the UIManager given to the builders. The instance is
// looked up on each click, so a click with no shared instance does nothing.
template <typename Fn>
void OnClick(Button* b, Fn handler) {
    b->onClick.Subscribe([handler] {
        if (UIManager* uim = UIManager::sharedInstance.get()) (uim->*handler)();
    });
}

// Icons often sit on buttons, so they give up raycasts; otherwise a tap on the icon would not
// reach the button below. Rotation is in degrees about z.
Image* Picture(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, Color c, Sprite2D shape,
               float rotation = 0.f) {
    Image* img = ui::CreateImage(name, parent, pos, size, c, Sprite::Shape(shape));
    img->raycastTarget = false;
    if (rotation != 0.f) img->transform()->SetLocalEulerAngles({0, 0, rotation});
    return img;
}

// The corner radius is 30% of the shorter side, so thin and thick bars look equally rounded: a 22
// x 150 blade gets 6.6, a 150 x 70 axe head gets 21.
Image* Bar(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, Color c, float rotation = 0.f) {
    Image* img =
        ui::CreateImage(name, parent, pos, size, c, Sprite::RoundedRect(std::min(size.x, size.y) * 0.3f));
    img->raycastTarget = false;
    if (rotation != 0.f) img->transform()->SetLocalEulerAngles({0, 0, rotation});
    return img;
}

/// A circular-arrow "again" icon drawn from a ring and an arrow head.
void AgainIcon(Transform* parent, Vec2 pos, float size, Color c) {
    // Every measure scales with size, so the icon keeps its shape. At size 80 the ring is 80 wide
    // and the head 36, set 30.4 right of and 17.6 above the ring's centre.
    Picture("Again Ring", parent, pos, {size, size}, c, Sprite2D::Ring);
    Picture("Again Head", parent, pos + Vec2(size * 0.38f, size * 0.22f), {size * 0.45f, size * 0.45f}, c,
            Sprite2D::Arrow, -90.f);
}

// Every dot gets all its variants at once (disc, ring, extra icon, number, outline), and its
// LevelItemManager receives references to them. Nothing here decides which of them a given level
// shows.
void BuildLevelRow(UIManager& uim, Transform* header) {
    RectTransform* row = ui::CreateRect("Level Items", header, kTop, kTop, {0, -440}, {960, 100});
    uim.levelItemsParent = row->transform();
    // Ten dots 96 apart run from x = -432 to x = 432, so the row is centred. Each is 88 wide,
    // leaving gaps of 8, and the outer edges at 476 either side just fit the 960-wide row.
    // Changing the count means changing the start and spacing too.
    for (int i = 0; i < 10; ++i) {
        Vec2 pos{-432.f + 96.f * static_cast<float>(i), 0};
        Image* dot = ui::CreateImage("Dot " + std::to_string(i + 1), row->transform(), pos, {88, 88},
                                     Color(0, 0, 0, 0.25f), Sprite::Shape(Sprite2D::Circle));
        dot->raycastTarget = false;
        auto* item = dot->gameObject()->AddComponent<LevelItemManager>();
        // Done levels are filled discs, the ones ahead are rings: the shape tells them apart.
        Image* on = Picture("On", dot->transform(), {0, 0}, {80, 80}, kGreen, Sprite2D::Circle);
        Image* off =
            Picture("Off", dot->transform(), {0, 0}, {80, 80}, Color(0.95f, 0.95f, 0.95f), Sprite2D::Ring);
        // The tenth dot's extra icon is a skull, the other nine get a star. It is created before
        // the number, so the number draws over it.
        Image* extra = Picture("Extra", dot->transform(), {0, 0}, {60, 60}, kGold,
                               i == 9 ? Sprite2D::Skull : Sprite2D::Star);
        Text* number = ui::CreateText("Number", dot->transform(), std::to_string(i + 1), 40, {0, 0}, {88, 88},
                                      Color::White());
        auto* numberOutline = number->gameObject()->AddComponent<Outline>();
        numberOutline->effectColor = Color(0, 0, 0, 0.85f);
        numberOutline->effectDistance = {2, -2};
        auto* outline = dot->gameObject()->AddComponent<Outline>();
        outline->effectColor = Color(1, 1, 1, 1);
        outline->effectDistance = {5, -5};
        // This outline belongs to the dot itself, apart from the one on its number, and starts
        // disabled so that no dot is highlighted by default.
        outline->SetEnabled(false);
        item->onImage = on->gameObject();
        item->offImage = off->gameObject();
        item->extraIcon = extra->gameObject();
        item->myNumber = number;
        item->myOutline = outline;
    }
}

// The header is a sibling of the menu, not its child, so switching off uim.mainMenu leaves the
// level number and row alone; HideOnGameStart deals with those.
void BuildMainMenu(UIManager& uim, Transform* root) {
    // The level number and the row shrink away when the run starts; the rest goes with the menu.
    GameObject* header = Panel("Menu Header", root);
    header->AddComponent<HideOnGameStart>();
    uim.levelnum = Label("Level Number", header->transform(), "LEVEL 1", 120, {0, -300}, {1000, 150});
    Pin(uim.levelnum.get(), kTop);
    BuildLevelRow(uim, header->transform());

    GameObject* menu = Panel("Main Menu", root);
    uim.mainMenu = menu;
    Pin(Picture("Coin", menu->transform(), {-80, -100}, {80, 80}, kGold, Sprite2D::Coin), kTopRight);
    // The box spans 460 to 160 units from the right edge and its text is right-aligned, so the
    // figure grows to the left and keeps 40 units clear of the coin, whose left edge is at 120.
    uim.playerAllMoney = Pin(Label("Money", menu->transform(), "0", 64, {-310, -100}, {300, 100}), kTopRight);
    uim.playerAllMoney->alignment = TextAnchor::MiddleRight;
    Button* gear = Pin(ui::CreateButton("Settings", menu->transform(), {100, -100}, {130, 130}, "",
                                        Color::White(), Sprite::Shape(Sprite2D::Gear)),
                       kTopLeft);
    OnClick(gear, &UIManager::OnClickSettings);

    Button* play = Pin(BigButton("Play", menu->transform(), "TAP TO PLAY", {0, 330}, kBlue), kBottom);
    OnClick(play, &UIManager::OnClickStartGame);

    // The swipe hint: a hand sliding from side to side over its words.
    GameObject* hint = Panel("Swipe Hint", menu->transform());
    Pin(Label("Hint Text", hint->transform(), "SWIPE TO MOVE THE TRAIN", 56, {0, 560}, {1000, 90}), kBottom);
    Image* hand =
        Pin(Picture("Hint Hand", hint->transform(), {-160, 700}, {130, 130}, Color::White(), Sprite2D::Hand),
            kBottom);
    // Started after Pin has placed the hand at x = -160: it slides to 160 in 1.1 seconds and back
    // again, and -1 repeats that without end. The hand is pinned to the horizontal middle, so its
    // local x equals its anchored x.
    Tweens::LocalMoveX(*hand->transform(), 160.f, 1.1f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    // The words and the hand share one parent, so a single entry covers the whole hint. Being a
    // child of the menu, it also disappears with it.
    uim.tutorialObjects.push_back(hint);
}

// The gem count mirrors the menu's money: its box starts 130 units from the left edge, 10 after
// the gem, and the text is left-aligned so that longer numbers grow away from the icon.
void BuildHud(UIManager& uim, Transform* root) {
    GameObject* hud = Panel("HUD", root);
    uim.hud = hud;
    uim.hudLevelText = Pin(Label("HUD Level", hud->transform(), "LEVEL 1", 72, {0, -110}, {560, 110}), kTop);
    Pin(Picture("HUD Gem", hud->transform(), {80, -110}, {80, 80}, Color(0.4f, 0.9f, 1.f), Sprite2D::Gem),
        kTopLeft);
    uim.hudGemText = Pin(Label("HUD Gems", hud->transform(), "0", 64, {220, -110}, {180, 100}), kTopLeft);
    uim.hudGemText->alignment = TextAnchor::MiddleLeft;
    Button* retry = Pin(ui::CreateButton("Restart", hud->transform(), {-100, -110}, {130, 130}, "",
                                         Color(1, 1, 1, 0.9f), Sprite::Shape(Sprite2D::Circle)),
                        kTopRight);
    // The icon's pictures take no raycasts, so the full circle stays tappable.
    AgainIcon(retry->transform(), {0, 0}, 80, kInk);
    OnClick(retry, &UIManager::OnClickRestart);
    hud->SetActive(false);
}

void BuildWin(UIManager& uim, Transform* root) {
    GameObject* win = Panel("Win", root);
    uim.win = win;
    Shade(win->transform(), 0.45f);
    Pin(Label("Win Title", win->transform(), "LEVEL COMPLETE!", 100, {0, -250}, {1040, 140}, kGold), kTop);
    Pin(Picture("Gem", win->transform(), {-110, -420}, {110, 110}, Color(0.4f, 0.9f, 1.f), Sprite2D::Gem),
        kTop);
    uim.gemCount = Pin(Label("Gems", win->transform(), "0", 100, {90, -420}, {300, 130}), kTop);
    uim.gemCount->alignment = TextAnchor::MiddleLeft;
    // Filled by the leaderboard; it spans the room between the gems and the button.
    RectTransform* board = ui::CreateRect("Leaderboard", win->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Stretches over 90% of the width and the full height less 1000, shifted down 40, which gives
    // fixed margins of 540 at the top and 460 at the bottom. At a height of 1920 the board is 920
    // tall, at 2340 it is 1340. The gem row ends 485 below the top and the button's upper edge is
    // at 340, so neither is covered on any height.
    board->SetLayout({0.05f, 0.f}, {0.95f, 1.f}, {0.5f, 0.5f}, {0, -40}, {0, -1000});
    Button* cont = Pin(BigButton("Continue", win->transform(), "CONTINUE", {0, 260}, kGreen), kBottom);
    OnClick(cont, &UIManager::OnClickNextLevel);
    // The field holds the button's game object, not a tween.
    uim.continueBtnTweener = cont->gameObject();
    win->SetActive(false);
}

// Nothing here is pinned to an edge, so title, hint and button stay together as one group whatever
// the screen's height. The button calls the same handler as the HUD's restart button.
void BuildLose(UIManager& uim, Transform* root) {
    GameObject* lose = Panel("Lose", root);
    uim.lose = lose;
    Shade(lose->transform(), 0.5f);
    Label("Lose Title", lose->transform(), "TRY AGAIN", 120, {0, 260}, {1000, 170}, kRed);
    Label("Lose Hint", lose->transform(), "YOUR ARMY WAS BEATEN", 56, {0, 120}, {1000, 90});
    Button* again = BigButton("Retry", lose->transform(), "RETRY", {0, -220}, kRed, {640, 200});
    AgainIcon(again->transform(), {-220, 0}, 90, Color::White());
    // Moves the caption 50 to the right to make room for the icon, which spans x = -265 to -175 on
    // the 640-wide button.
    if (Transform* label = again->transform()->Find("Label")) label->SetLocalPosition({50, 0, 0});
    OnClick(again, &UIManager::OnClickRestart);
    lose->SetActive(false);
}

void BuildSettings(UIManager& uim, Transform* root) {
    GameObject* settings = Panel("Settings", root);
    uim.settings = settings;
    Shade(settings->transform(), 0.55f);
    Image* card = ui::CreateImage("Settings Card", settings->transform(), {0, 0}, {860, 1020}, Color::White(),
                                  Sprite::RoundedRect(48));
    Transform* c = card->transform();
    ui::CreateText("Title", c, "SETTINGS", 80, {0, 400}, {760, 110}, kInk);
    // The colour is part of these two sprites, so swapping a switch's sprite changes its colour as
    // well. The check and ring below are shared by all three switches.
    uim.onBtn = Sprite::RoundedRect(40, kGreen);
    uim.offBtn = Sprite::RoundedRect(40, Color(0.55f, 0.55f, 0.58f));
    uim.hapticOn = uim.audioOn = uim.musicOn = Sprite::Shape(Sprite2D::Check);
    uim.hapticOff = uim.audioOff = uim.musicOff = Sprite::Shape(Sprite2D::Ring);
    // Each row pairs a handler with the addresses of the UIManager fields that the loop fills, so
    // another switch needs only another line here and room on the card. Rows are 180 apart and the
    // buttons 130 high, leaving gaps of 50.
    struct Row {
        const char* name;
        float y;
        void (UIManager::*click)();
        Ref<Image>* status;
        Ref<Image>* btn;
    } rows[] = {{"VIBRATION", 220, &UIManager::OnClickSwitchHapticStatus, &uim.hapticStatus, &uim.hapticBtn},
                {"SOUND", 40, &UIManager::OnClickSwitchAudioStatus, &uim.audioStatus, &uim.audioBtn},
                {"MUSIC", -140, &UIManager::OnClickSwitchMusicStatus, &uim.musicStatus, &uim.musicBtn}};
    for (auto& r : rows) {
        Text* name =
            ui::CreateText(std::string(r.name) + " Label", c, r.name, 60, {-150, r.y}, {440, 110}, kInk);
        name->alignment = TextAnchor::MiddleLeft;
        Button* b = ui::CreateButton(r.name, c, {240, r.y}, {260, 130}, "", Color::White());
        // Copied out because rows is a local array that is gone by the time anyone clicks; a
        // reference to r would dangle. Inside the handler, uim is the shared instance and not this
        // function's parameter.
        auto click = r.click;
        b->onClick.Subscribe([click] {
            if (UIManager* uim = UIManager::sharedInstance.get()) (uim->*click)();
        });
        *r.btn = b->gameObject()->GetComponent<Image>();
        // The check and the word "ON" are only the look at build time; no stored setting is read
        // here.
        Image* status =
            Picture("Status", b->transform(), {-65, 0}, {80, 80}, Color::White(), Sprite2D::Check);
        *r.status = status;
        // The word says the state too, for players who cannot tell the colours apart.
        Text* state = ui::CreateText("State", b->transform(), "ON", 52, {45, 0}, {140, 100}, Color::White());
        state->gameObject()->AddComponent<Outline>()->effectColor = Color(0, 0, 0, 0.5f);
    }
    Button* close = BigButton("Close", c, "OK", {0, -380}, kBlue, {440, 150});
    OnClick(close, &UIManager::OnClickExitSettings);
    settings->SetActive(false);
}

// Gear pictures, one a shop step, each with its own outline so a step reads without colour.

void SwordPicture(Transform* parent, int step) {
    // Draws one step as a hidden child panel of parent. Blades point to the upper right: an
    // upright bar turned by -45 degrees. Any step beyond 2 gets the great axe, so a fifth step
    // would repeat it unless it has its own case.
    GameObject* pic = Panel(("Sword Step " + std::to_string(step)).c_str(), parent);
    Transform* p = pic->transform();
    const Color steel{0.86f, 0.88f, 0.94f};
    switch (step) {
        case 0:  // the plain sword: short and thin
            Bar("Blade", p, {0, 20}, {22, 150}, steel, -45);
            Bar("Grip", p, {-52, -32}, {60, 16}, Color(0.35f, 0.35f, 0.4f), -45);
            break;
        case 1:  // longsword: long blade, wide gold guard
            // Centred at (12, 12) and 230 long, the blade runs along the diagonal from about (-69,
            // -69) to (93, 93), so the pommel at (-92, -92) sits just past its lower end.
            Bar("Blade", p, {12, 12}, {30, 230}, steel, -45);
            Bar("Guard", p, {-52, -52}, {120, 26}, kGold, 45);
            Picture("Pommel", p, {-92, -92}, {40, 40}, kGold, Sprite2D::Circle);
            break;
        case 2:  // flame blade: broad, bright, forked guard
            Bar("Blade", p, {18, 18}, {56, 250}, Color(1.f, 0.42f, 0.1f), -45);
            // The two halves mirror each other across the blade's diagonal: their x and y are
            // swapped, and -10 and -80 lie 35 degrees either side of -45. Move one and the other
            // must follow.
            Bar("Guard L", p, {-70, -30}, {30, 90}, kGold, -10);
            Bar("Guard R", p, {-30, -70}, {30, 90}, kGold, -80);
            Bar("Grip", p, {-82, -82}, {24, 50}, Color(0.5f, 0.3f, 0.15f), -45);
            break;
        default:  // great axe: long haft, big double head
            Bar("Haft", p, {0, 0}, {24, 270}, Color(0.5f, 0.3f, 0.15f), -45);
            Bar("Head", p, {62, 62}, {150, 70}, Color(0.35f, 0.38f, 0.45f), -45);
            // The edges are mirrored in the same way, (88, 36) against (36, 88), one on each side
            // of the haft.
            Bar("Edge", p, {88, 36}, {60, 26}, Color(0.3f, 0.9f, 1.f), 45);
            Bar("Edge 2", p, {36, 88}, {60, 26}, Color(0.3f, 0.9f, 1.f), 45);
            break;
    }
    pic->SetActive(false);
}

// Follows the same contract as SwordPicture: one hidden child for each step, the last case serving
// all higher steps. Step 0 has a picture although there is no helmet yet, so child order and step
// number stay equal.
void HelmetPicture(Transform* parent, int step) {
    GameObject* pic = Panel(("Helmet Step " + std::to_string(step)).c_str(), parent);
    Transform* p = pic->transform();
    const Color steel{0.86f, 0.88f, 0.94f};
    switch (step) {
        case 0:  // none yet: a faint outline and the word
            Picture("Empty", p, {0, 10}, {170, 170}, Color(1, 1, 1, 0.35f), Sprite2D::Helmet);
            ui::CreateText("None", p, "NONE", 44, {0, -90}, {200, 60}, Color(1, 1, 1, 0.85f));
            break;
        case 1:  // cap: round dome with a brim
            Picture("Dome", p, {0, 20}, {150, 110}, steel, Sprite2D::Circle);
            Bar("Brim", p, {0, -30}, {200, 30}, Color(0.35f, 0.38f, 0.45f));
            break;
        case 2:  // knight: tall helm, visor slit, crest
            Bar("Shell", p, {0, -10}, {150, 150}, steel);
            Bar("Visor", p, {0, -10}, {110, 18}, Color(0.2f, 0.22f, 0.28f));
            Bar("Crest", p, {0, 90}, {36, 80}, Color(0.9f, 0.1f, 0.15f));
            break;
        default:  // horned: gold dome, two horns
            Picture("Dome", p, {0, 0}, {150, 120}, kGold, Sprite2D::Circle);
            // The horns are mirrored in x and in angle, so both lean outwards from the dome.
            Bar("Horn L", p, {-95, 55}, {30, 100}, Color(0.97f, 0.93f, 0.82f), 35);
            Bar("Horn R", p, {95, 55}, {30, 100}, Color(0.97f, 0.93f, 0.82f), -35);
            break;
    }
    pic->SetActive(false);
}

// What differs between the two gear cards. The Ref pointers are outputs, aimed at UIManager fields
// that BuildGearCard fills; picture draws one step, and buy runs when the button is clicked. It is
// needed only during the build, since the click handler copies buy.
struct GearCard {
    Ref<Text>* level;
    Ref<Text>* price;
    Ref<GameObject>* arrow;
    Ref<Transform>* pictures;
    void (*picture)(Transform*, int);
    void (UIManager::*buy)();
};

// At x = -260 and 260 the 480-wide cards leave 40 between them and 40 to each side of a 1080
// canvas. They span 210 to 910 above the bottom edge, clear of the Continue button, which ends at
// 195, and inside the backdrop's 1020.
void BuildGearCard(const char* title, float x, Transform* parent, const GearCard& g, int steps) {
    Image* card = Pin(ui::CreateImage(std::string(title) + " Card", parent, {x, 560}, {480, 700}, kNavy,
                                      Sprite::RoundedRect(44)),
                      kBottom);
    card->raycastTarget = false;
    Transform* c = card->transform();
    Label(std::string(title) + " Title", c, title, 60, {0, 290}, {440, 90});
    RectTransform* pics = ui::CreateRect("Pictures", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {300, 300});
    *g.pictures = pics->transform();
    // The pictures are this node's only children and are added in step order, so child i shows
    // step i. Adding anything else under "Pictures" would break that match.
    for (int i = 0; i < steps; ++i) g.picture(pics->transform(), i);
    *g.level = Label(std::string(title) + " Level", c, "LEVEL 1", 56, {0, -100}, {440, 80});
    // A dark button, so the price reads in white and in red alike.
    Button* buy = ui::CreateButton("Buy " + std::string(title), c, {0, -240}, {400, 150}, "",
                                   Color(0.24f, 0.3f, 0.5f), Sprite::RoundedRect(36));
    // Coin, price and arrow share the 400-wide button without overlapping: -165 to -95, -80 to 100
    // and 105 to 175.
    Picture("Coin", buy->transform(), {-130, 0}, {70, 70}, kGold, Sprite2D::Coin);
    *g.price = Label("Price", buy->transform(), "100", 64, {10, 0}, {180, 100});
    // Up arrow: this step is affordable.
    *g.arrow =
        Picture("Arrow", buy->transform(), {140, 0}, {70, 80}, Color::White(), Sprite2D::Arrow)->gameObject();
    OnClick(buy, g.buy);
}

void BuildUpgradePanel(UIManager& uim, Transform* root) {
    GameObject* panel = Panel("Upgrade Panel", root);
    uim.upgradePanel = panel;
    // The showcase soldier stands in the gap between the title strip and the cards; both
    // backdrops also keep taps off the play surface.
    RectTransform* top =
        ui::CreateRect("Title Strip", panel->transform(), {0, 1}, {1, 1}, {0, -340}, {0, 280});
    // The strip covers 200 to 480 units below the top edge. The band above it stays free, so the
    // menu's money and gear, which reach down no further than 165, are not covered.
    top->gameObject()->AddComponent<Image>()->color = Color(0.06f, 0.1f, 0.24f, 1.f);
    Label("Upgrade Title", top->transform(), "ARM YOUR TROOPS", 84, {0, 0}, {1040, 130}, kGold);
    RectTransform* gap = ui::CreateRect("Showcase Gap", panel->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Fills exactly what the other two leave: its lower edge is 1020 above the bottom and its
    // upper edge 480 below the top. At a height of 1920 that is 420 units, at 2340 it is 840.
    // Resizing the strip or the backdrop means recomputing both 270 and -1500.
    gap->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 270}, {0, -1500});
    // Fully transparent so that the soldier shows through, yet still an image that can catch taps.
    gap->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    RectTransform* bottom =
        ui::CreateRect("Cards Backdrop", panel->transform(), {0, 0}, {1, 0}, {0, 510}, {0, 1020});
    bottom->gameObject()->AddComponent<Image>()->color = Color(0.06f, 0.1f, 0.24f, 1.f);

    BuildGearCard("SWORD", -260, panel->transform(),
                  {&uim.swordLevelText, &uim.swordPriceText, &uim.swordArrow, &uim.swordsImagesParent,
                   SwordPicture, &UIManager::OnClickUpgradeSword},
                  4);
    BuildGearCard("HELMET", 260, panel->transform(),
                  {&uim.helmetLevelText, &uim.helmetPriceText, &uim.helmetArrow, &uim.helmetsImagesParent,
                   HelmetPicture, &UIManager::OnClickUpgradeHelmet},
                  4);
    Button* cont = Pin(
        BigButton("Continue Upgrades", panel->transform(), "CONTINUE", {0, 120}, kBlue, {600, 150}), kBottom);
    OnClick(cont, &UIManager::OnClickContinueUpgradePanel);
    panel->SetActive(false);
}

// The hand takes no raycasts, because it lies under the pointer and would otherwise block whatever
// is being pressed.
void BuildHand(UIManager& uim, Transform* root) {
    Image* hand =
        ui::CreateImage("Hand", root, {0, 0}, {150, 150}, Color::White(), Sprite::Shape(Sprite2D::Hand));
    hand->raycastTarget = false;
    // The fingertip, not the middle of the picture, sits on the pointer.
    hand->rectTransform()->SetPivot({0.35f, 0.9f});
    // With both anchors in the lower left corner, the anchored position is simply the distance
    // from that corner in canvas units.
    hand->rectTransform()->SetAnchors({0, 0}, {0, 0});
    uim.mouse = hand->gameObject();
    hand->gameObject()->SetActive(false);
}

}  // namespace

UIManager* BuildLevelUi() {
    Canvas* canvas = ui::CreateCanvas("Level Canvas", {1080, 1920}, 0.f, 10);
    canvas->gameObject()->AddComponent<CanvasScaleOnly>();
    Transform* root = canvas->transform();
    // The manager lives on its own object outside the canvas, so switching panels off never
    // deactivates it. It must exist before the builders run, since they write into its fields.
    auto* uim = GameObject::Create("UIManager")->AddComponent<UIManager>();
    // Later siblings draw on top: the upgrade panel covers the menu, settings cover both.
    BuildMainMenu(*uim, root);
    BuildHud(*uim, root);
    BuildWin(*uim, root);
    BuildLose(*uim, root);
    BuildUpgradePanel(*uim, root);
    BuildSettings(*uim, root);
    // Last, so that the hand draws over every panel.
    BuildHand(*uim, root);
    return uim;
}

}  // namespace tt::game
