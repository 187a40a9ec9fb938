#include "game/content/LevelUi.h"

#include "game/ui/LevelItemManager.h"
#include "game/ui/UIManager.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace tt::game {

namespace {

const Color kBlue{0.16f, 0.5f, 0.86f};
const Color kGreen{0.3f, 0.78f, 0.35f};
const Color kRed{0.86f, 0.27f, 0.25f};
const Color kGold{1.f, 0.8f, 0.2f};

GameObject* Panel(const char* name, Transform* canvas) {
    RectTransform* r = ui::CreateRect(name, canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return r->gameObject();
}

Text* Label(const char* name, Transform* parent, const std::string& text, float size, Vec2 pos,
            Vec2 box = {900, 120}, Color c = Color::White()) {
    Text* t = ui::CreateText(name, parent, text, size, pos, box, c);
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = Color(0, 0, 0, 0.8f);
    o->effectDistance = {3, -3};
    return t;
}

Button* BigButton(const char* name, Transform* parent, const std::string& text, Vec2 pos, Color c) {
    Button* b = ui::CreateButton(name, parent, pos, {560, 150}, text, c, Sprite::RoundedRect(40));
    if (Transform* label = b->transform()->Find("Label"))
        if (auto* t = label->gameObject()->GetComponent<Text>()) t->fontSize = 64;
    return b;
}

void BuildLevelRow(UIManager& uim, Transform* menu) {
    RectTransform* row = ui::CreateRect("Level Items", menu, {0.5f, 1}, {0.5f, 1}, {0, -420}, {900, 90});
    uim.levelItemsParent = row->transform();
    for (int i = 0; i < 10; ++i) {
        Vec2 pos{-405.f + 90.f * static_cast<float>(i), 0};
        Image* dot = ui::CreateImage("Dot " + std::to_string(i + 1), row->transform(), pos, {72, 72},
                                     Color::White(), Sprite::Shape(Sprite2D::Circle));
        dot->color = Color(0, 0, 0, 0.25f);
        auto* item = dot->gameObject()->AddComponent<LevelItemManager>();
        Image* on = ui::CreateImage("On", dot->transform(), {0, 0}, {64, 64}, kGreen,
                                    Sprite::Shape(Sprite2D::Circle));
        Image* off = ui::CreateImage("Off", dot->transform(), {0, 0}, {64, 64}, Color(0.85f, 0.85f, 0.85f),
                                     Sprite::Shape(Sprite2D::Circle));
        Image* extra = ui::CreateImage("Extra", dot->transform(), {0, 0}, {48, 48}, kGold,
                                       Sprite::Shape(i == 9 ? Sprite2D::Skull : Sprite2D::Star));
        Text* number = ui::CreateText("Number", dot->transform(), std::to_string(i + 1), 32, {0, 0}, {72, 72},
                                      Color(0.1f, 0.1f, 0.1f));
        auto* outline = dot->gameObject()->AddComponent<Outline>();
        outline->effectColor = Color(1, 1, 1, 1);
        outline->effectDistance = {4, -4};
        item->onImage = on->gameObject();
        item->offImage = off->gameObject();
        item->extraIcon = extra->gameObject();
        item->myNumber = number;
        item->myOutline = outline;
    }
}

}  // namespace

UIManager* BuildLevelUi() {
    Canvas* canvas = ui::CreateCanvas("Level Canvas", {1080, 1920}, 0.f, 10);
    Transform* root = canvas->transform();
    auto* uim = GameObject::Create("UIManager")->AddComponent<UIManager>();

    // Main menu: level number, progress row, money, tap to play.
    GameObject* menu = Panel("Main Menu", root);
    uim->mainMenu = menu;
    uim->levelnum = Label("Level Number", menu->transform(), "LEVEL 1", 110, {0, 700});
    BuildLevelRow(*uim, menu->transform());
    Image* coin = ui::CreateImage("Coin", menu->transform(), {380, 870}, {64, 64}, kGold,
                                  Sprite::Shape(Sprite2D::Coin));
    (void)coin;
    uim->playerAllMoney = Label("Money", menu->transform(), "0", 56, {250, 870}, {220, 80});
    uim->playerAllMoney->alignment = TextAnchor::MiddleRight;
    Button* play = BigButton("Play", menu->transform(), "TAP TO PLAY", {0, -650}, kBlue);
    play->onClick.Subscribe([] {
        if (UIManager::sharedInstance) UIManager::sharedInstance->OnClickStartGame();
    });
    Button* gear = ui::CreateButton("Settings", menu->transform(), {-440, 870}, {110, 110}, "",
                                    Color::White(), Sprite::Shape(Sprite2D::Gear));
    gear->onClick.Subscribe([] {
        if (UIManager::sharedInstance) UIManager::sharedInstance->OnClickSettings();
    });

    // HUD.
    GameObject* hud = Panel("HUD", root);
    uim->hud = hud;
    uim->hudLevelText = Label("HUD Level", hud->transform(), "LEVEL 1", 64, {0, 860});
    Button* retry =
        ui::CreateButton("Restart", hud->transform(), {440, 860}, {110, 110}, "R", Color(1, 1, 1, 0.85f));
    retry->onClick.Subscribe([] {
        if (UIManager::sharedInstance) UIManager::sharedInstance->OnClickRestart();
    });

    // Win.
    GameObject* win = Panel("Win", root);
    uim->win = win;
    ui::CreateImage("Shade", win->transform(), {0, 0}, {1080, 2400}, Color(0, 0, 0, 0.45f));
    Label("Win Title", win->transform(), "LEVEL COMPLETE!", 96, {0, 560}, {1000, 140}, kGold);
    ui::CreateImage("Gem", win->transform(), {-120, 300}, {96, 96}, Color(0.4f, 0.9f, 1.f),
                    Sprite::Shape(Sprite2D::Gem));
    uim->gemCount = Label("Gems", win->transform(), "0", 96, {60, 300}, {300, 120});
    Button* cont = BigButton("Continue", win->transform(), "CONTINUE", {0, -600}, kGreen);
    cont->onClick.Subscribe([] {
        if (UIManager::sharedInstance) UIManager::sharedInstance->OnClickNextLevel();
    });
    uim->continueBtnTweener = cont->gameObject();

    // Lose.
    GameObject* lose = Panel("Lose", root);
    uim->lose = lose;
    ui::CreateImage("Shade", lose->transform(), {0, 0}, {1080, 2400}, Color(0, 0, 0, 0.45f));
    Label("Lose Title", lose->transform(), "TRY AGAIN", 110, {0, 400}, {1000, 160}, kRed);
    Button* again = BigButton("Retry", lose->transform(), "RETRY", {0, -500}, kRed);
    again->onClick.Subscribe([] {
        if (UIManager::sharedInstance) UIManager::sharedInstance->OnClickRestart();
    });

    // Settings: three switches.
    GameObject* settings = Panel("Settings", root);
    uim->settings = settings;
    ui::CreateImage("Shade", settings->transform(), {0, 0}, {1080, 2400}, Color(0, 0, 0, 0.55f));
    ui::CreateImage("Card", settings->transform(), {0, 0}, {760, 760}, Color(1, 1, 1, 0.95f),
                    Sprite::RoundedRect(48));
    uim->onBtn = Sprite::RoundedRect(36, kGreen);
    uim->offBtn = Sprite::RoundedRect(36, Color(0.6f, 0.6f, 0.6f));
    uim->hapticOn = uim->audioOn = uim->musicOn = Sprite::Shape(Sprite2D::Check);
    uim->hapticOff = uim->audioOff = uim->musicOff = Sprite::Shape(Sprite2D::Solid, Color(1, 1, 1, 0));
    struct Row {
        const char* name;
        float y;
        void (UIManager::*click)();
        Ref<Image>* status;
        Ref<Image>* btn;
    } rows[] = {
        {"VIBRATION", 200, &UIManager::OnClickSwitchHapticStatus, &uim->hapticStatus, &uim->hapticBtn},
        {"SOUND", 0, &UIManager::OnClickSwitchAudioStatus, &uim->audioStatus, &uim->audioBtn},
        {"MUSIC", -200, &UIManager::OnClickSwitchMusicStatus, &uim->musicStatus, &uim->musicBtn}};
    for (auto& r : rows) {
        ui::CreateText(std::string(r.name) + " Label", settings->transform(), r.name, 56, {-120, r.y},
                       {400, 100}, Color(0.15f, 0.15f, 0.15f));
        Button* b =
            ui::CreateButton(r.name, settings->transform(), {200, r.y}, {150, 110}, "", Color::White());
        auto click = r.click;
        b->onClick.Subscribe([click] {
            if (UIManager::sharedInstance) (UIManager::sharedInstance.get()->*click)();
        });
        *r.btn = b->gameObject()->GetComponent<Image>();
        *r.status = ui::CreateImage("Status", b->transform(), {0, 0}, {70, 70});
    }
    Button* close = BigButton("Close", settings->transform(), "OK", {0, -320}, kBlue);
    close->onClick.Subscribe([] {
        if (UIManager::sharedInstance) UIManager::sharedInstance->OnClickExitSettings();
    });
    settings->SetActive(false);
    hud->SetActive(false);
    win->SetActive(false);
    lose->SetActive(false);
    return uim;
}

}  // namespace tt::game
