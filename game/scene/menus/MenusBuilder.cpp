/*
 * Fills the menu canvases that the screens already have with their controls, then connects them to
 * the game engine. BuildMenus makes one Builder and passes it to a build function for each canvas
 * it finds; that function adds the view component, builds the children, hands their references to
 * the view and binds the buttons to its handlers. The views and the buttons, listed by key, come
 * back in Menus. WireMenus is the second step and needs that result: it fills the engine's screen
 * callbacks that are still empty and links the settings switches to the audio system.
 */
#include "game/scene/menus/MenusBuilder.h"
#include "game/scene/menus/NextLevelMark.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioButton.h"
#include "game/audio/AudioSystem.h"
#include "game/audio/VibrationButton.h"
#include "game/menus/GDPRLink.h"
#include "game/platform/BuildSettings.h"
#include "game/rewards/daily/DailyGift.h"
#include "game/scene/SceneAudio.h"
#include "game/scene/menus/DiagnosticsWiring.h"
#include "game/scene/menus/MenusLinks.h"
#include "game/scene/screens/ScreensLayout.h"
#include "game/scene/screens/UiArt.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace Game::Scene {

using engine::GameObject;
using engine::Transform;
namespace ui = engine::ui;
using SpritePtr = std::shared_ptr<engine::render::Sprite>;

namespace {

// The tools and shared state of one BuildMenus call: layout, art, click sound and the Menus being
// filled. It keeps a reference to the caller's Menus, and to the caller's UiArt when one is given,
// so it must not outlive either.
class Builder {
public:
    Builder(Menus& out, UiArt* shared) : art(shared ? *shared : _ownArt.emplace()), _out(out) {
        // The baked layout comes first, and STENCIL_SOURCE_DIR is consulted only when that file
        // does not exist. With neither, the path still names the baked file, the load fails with a
        // warning and the fallbacks given at each call take over.
        std::filesystem::path baked = engine::Resources::Root() / MENUS_LAYOUT_PATH;
        std::filesystem::path file = baked;
        if (!std::filesystem::exists(file))
            if (const char* src = std::getenv("STENCIL_SOURCE_DIR"))
                file = std::filesystem::path(src) / "content/layout/menus.json";
        if (!L.Load(file)) engine::Log::Warning("Menus layout not found, using defaults");
        // The same file is read a second time as plain JSON, for the lists and numbers that
        // Strings and Number look up. Parsing runs with exceptions off: malformed text gives a
        // discarded value, which is no object and is replaced by an empty one, so the lookups can
        // run without checking.
        std::ifstream in(file);
        if (in) _doc = nlohmann::json::parse(in, nullptr, false);
        if (!_doc.is_object()) _doc = nlohmann::json::object();
        engine::AudioClip::RegisterResourceLoader();
        // Exists is asked with the file extension, Load without it. When there is no such sound,
        // _click stays null and the buttons are built with a null clip.
        if (engine::Resources::Exists("Audio/Click.wav"))
            _click = engine::Resources::Load<engine::AudioClip>("Audio/Click");
    }

    ScreensLayout L;

private:
    // Must stay declared before `art`. Members are initialised in declaration order, and without a
    // shared UiArt the reference binds to the object emplaced here; declared later, the emplace
    // would run on an optional that is not constructed yet.
    std::optional<UiArt> _ownArt;

public:
    UiArt& art;
    SpritePtr Art(const std::string& path) { return art.Get(path); }
    // Nine-sliced with the borders the art index gives `sprite` (the image may show
    // another frame of the same cut later).
    void Slice(ui::Image* img, const std::string& sprite) {
        img->SetType(ui::ImageType::Sliced);
        img->SetSliceBorder(art.SliceBorder(sprite));
    }
    // A key that is absent or no array gives an empty list. Entries that are not strings are
    // skipped, so the result can be shorter than the array and its positions can shift.
    std::vector<std::string> Strings(const char* key) const {
        std::vector<std::string> out;
        if (auto it = _doc.find(key); it != _doc.end() && it->is_array())
            for (auto& v : *it)
                if (v.is_string()) out.push_back(v.get<std::string>());
        return out;
    }
    // Looks up Elements / element / key. A plain number answers for any `at`, so a "spacing" of 30
    // serves as both x and y, while [30, 40] gives 30 for 0 and 40 for 1. An absent element or
    // key, an array that is too short, or an entry of another type gives the fallback.
    float Number(const std::string& element, const char* key, int at, float fallback) const {
        auto els = _doc.find("Elements");
        if (els == _doc.end() || !els->contains(element)) return fallback;
        const auto& e = (*els)[element];
        auto it = e.find(key);
        if (it == e.end()) return fallback;
        if (it->is_number()) return it->get<float>();
        if (it->is_array() && static_cast<int>(it->size()) > at && (*it)[static_cast<size_t>(at)].is_number())
            return (*it)[static_cast<size_t>(at)].get<float>();
        return fallback;
    }
    engine::Vector2 Size(const std::string& element, engine::Vector2 fallback) const {
        return {Number(element, "size", 0, fallback.x), Number(element, "size", 1, fallback.y)};
    }

    // Without an element name the rect keeps what CreateUIObject gave it, and the caller sets its
    // position and size.
    GameObject* Node(const std::string& name, Transform* parent, const std::string& element = {}) {
        GameObject* go = ui::CreateUIObject(name, parent);
        if (!element.empty()) L.Place(ui::GetRect(go), element);
        return go;
    }
    ui::Image* Img(GameObject* go, const std::string& sprite, engine::Color color = engine::Color::White()) {
        auto* img = go->AddComponent<ui::Image>();
        img->SetSprite(Art(sprite));
        img->SetColor(color);
        // Raycasts are off by default, so icons and pictures lying on a button leave the press to
        // the button. Surfaces that have to catch touches turn them on again after this call.
        img->SetRaycastTarget(false);
        return img;
    }
    ui::Text* Label(Transform* parent, const std::string& element, const std::string& role,
                    const std::string& text = {}, engine::Color color = engine::Color::White()) {
        GameObject* go = Node("Label", parent);
        ui::GetRect(go)->Stretch();
        auto* t = go->AddComponent<ui::Text>();
        t->SetColor(color);
        // The order settles which value wins: Style comes after SetColor, so a colour from the
        // layout replaces the one passed in, and before SetText, so a non-empty `text` replaces
        // the layout's wording.
        L.Style(t, element, L.Font(role, "Quicksand Bold"));
        if (!text.empty()) t->SetText(text);
        t->SetRaycastTarget(false);
        return t;
    }
    // A framework button with the click sound and squeeze; `key` names it in the result.
    BUI::UIButton* Button(const std::string& key, Transform* parent, const std::string& element,
                          const std::string& sprite, const std::string& icon = {}, const std::string& text = {}) {
        // The object is named after the part of the key behind the last slash: "Settings/Music"
        // gives "Music". A key without a slash is used whole, since npos + 1 wraps to 0. WireMenus
        // finds the sound switches by these names, so changing a key's tail can break that link.
        GameObject* go = Node(key.substr(key.rfind('/') + 1), parent, element);
        ui::Image* img = Img(go, sprite);
        // Round pictures would be distorted by slicing and are left whole. A button without a
        // sprite is made clear but remains a raycast target, so that its whole rect can be pressed
        // and not just its words.
        if (sprite.find("Round") == std::string::npos && !sprite.empty()) Slice(img, sprite);
        if (sprite.empty()) img->SetColor(engine::Color::Clear());
        img->SetRaycastTarget(true);
        go->AddComponent<ui::Button>();
        auto* b = go->AddComponent<BUI::UIButton>();
        b->OnClickAnimation = BUI::UIButton::OnClickAnimationType::Scale;
        b->OnClickAudioClip = _click;
        if (!icon.empty()) {
            GameObject* i = Node("Icon", go->GetTransform());
            ui::GetRect(i)->Stretch();
            // On a stretched rect the size delta is added to the parent's size, so the icon is 36
            // units narrower and lower than the button, whatever size the layout gives that.
            ui::GetRect(i)->SetSizeDelta({-36, -36});
            Img(i, icon);
        }
        // White on a button's face; a text-only button sits on the light panel, so its
        // words are ink (the element's own colour, when the layout gives one, wins).
        if (!text.empty() || !L.TextOf(element, "").empty())
            Label(go->GetTransform(), element, "Button", text,
                  sprite.empty() ? L.ColorOf("Ink", engine::Color::Black()) : engine::Color::White());
        // A key used twice would leave only the later button in the map, so keys must be unique
        // across all menus. The consent pages put their page name into the key for this reason.
        _out.Buttons[key] = b;
        return b;
    }
    void PopIn(BUI::UIElement* e) {
        for (auto [enabled, set] : {std::pair{&e->EnableAnimationsIn, &e->AnimationsIn},
                                    std::pair{&e->EnableAnimationsOut, &e->AnimationsOut}}) {
            *enabled = true;
            auto& s = set->BaseAnimationScale;
            s.Enabled = true;
            s.HiddenScale = {0.6f, 0.6f, 1};
            s.Duration = set == &e->AnimationsIn ? 0.3f : 0.2f;
            s.Easing = set == &e->AnimationsIn ? engine::Ease::OutBack : engine::Ease::InQuad;
        }
    }

    // Searches the direct children only, and by CanvasName rather than by object name. A null
    // master gives null silently, an unknown name is logged, and BuildMenus skips that menu in
    // both cases. An object that is returned surely has a UICanvas and a master canvas as its
    // parent; BuildLevelSelect and BuildGdpr rely on that without checking.
    static GameObject* FindCanvas(BUI::UIMasterCanvas* master, const std::string& name) {
        if (!master) return nullptr;
        for (Transform* child : master->GetTransform()->Children())
            if (auto* c = child->GetGameObject()->GetComponent<BUI::UICanvas>(); c && c->CanvasName() == name)
                return child->GetGameObject();
        engine::Log::Error("Menus: no canvas " + name);
        return nullptr;
    }
    // The popup frame of the screens builder keeps its dim, panel and header; its
    // placeholder body and buttons make room for the menu's own controls.
    Transform* Panel(GameObject* canvas, const std::string& prefix) {
        Transform* panel = canvas->GetTransform()->Find("Panel");
        if (!panel) {
            // A canvas without a panel gets a plain one. It has no Header, so the header steps
            // below and in BuildSettings pass over it.
            GameObject* go = Node("Panel", canvas->GetTransform());
            Img(go, "UI/Panel");
            panel = go->GetTransform();
        }
        // The children are collected first and moved afterwards, because SetParent changes the
        // very child list that this loop walks.
        std::vector<GameObject*> drop;
        for (Transform* child : panel->Children())
            if (child->GetGameObject()->name != "Header") drop.push_back(child->GetGameObject());
        // Parked, not destroyed: objects built in this scene load still wait for their
        // activation, and the canvas must not collect them as its elements.
        if (!_parking) {
            _parking = GameObject::Create("MenusPlaceholders");
            _parking->SetActive(false);
        }
        for (GameObject* go : drop) go->GetTransform()->SetParent(_parking->GetTransform(), false);
        L.Place(ui::GetRect(panel->GetGameObject()), prefix + "/Panel");
        // The header's present text is the fallback, so a layout without an entry for this menu
        // leaves the wording as it is.
        if (Transform* header = panel->Find("Header"))
            if (auto* text = header->GetGameObject()->GetComponentInChildren<ui::Text>(true))
                text->SetText(L.TextOf(prefix + "/Header", text->GetText()));
        return panel;
    }

    Menus& _out;
    GameObject* _parking = nullptr;

private:
    nlohmann::json _doc = nlohmann::json::object();
    std::shared_ptr<engine::AudioClip> _click;
};

// Adds a listener without removing earlier ones. Callers capture the view or toggle as a raw
// pointer; it belongs to the button's own object or to the canvas above it, so it must not be
// removed while the button can still be pressed.
void Bind(BUI::UIButton* b, std::function<void()> fn) {
    if (b) b->OnClick.Add(std::move(fn));
}

// Builds one column: the row of three switches, then Privacy, Levels and Home. The vertical layout
// places children in hierarchy order, so the order of creation here is the order on screen.
void BuildSettings(Builder& b, GameObject* canvas) {
    auto* view = canvas->AddComponent<Game::Menus::SettingsPopup>();
    b._out.Settings = view;
    Transform* panel = b.Panel(canvas, "Settings");
    // The panel grows and shrinks with the buttons that are on.
    auto* layout = panel->GetGameObject()->AddComponent<ui::VerticalLayoutGroup>();
    layout->padding = {70, 70, 200, 70};
    layout->spacing = 34;
    layout->childAlignment = ui::TextAnchor::UpperCenter;
    // With control and expand both off, the layout only positions the children and leaves their
    // sizes to the elements they were placed with. The fitter then takes the panel's height from
    // the children that are active.
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    layout->childControlWidth = layout->childControlHeight = false;
    auto* fitter = panel->GetGameObject()->AddComponent<ui::ContentSizeFitter>();
    fitter->verticalFit = ui::FitMode::PreferredSize;
    view->_contentFitter.Reset(fitter);
    // The header has its own place in the panel. If it took part in the layout, it would become a
    // row of the column and add to the fitted height.
    if (Transform* header = panel->Find("Header"))
        header->GetGameObject()->AddComponent<ui::LayoutElement>()->ignoreLayout = true;

    GameObject* row = b.Node("Switches", panel, "Settings/Switches");
    auto* rowLayout = row->AddComponent<ui::HorizontalLayoutGroup>();
    rowLayout->childAlignment = ui::TextAnchor::MiddleCenter;
    rowLayout->spacing = 60;
    rowLayout->childControlWidth = rowLayout->childControlHeight = false;
    rowLayout->childForceExpandWidth = rowLayout->childForceExpandHeight = false;
    const engine::Color muted = b.L.ColorOf("Muted", engine::Color(0.5f, 0.5f, 0.5f, 1));

    // Makes a switch with two icons on top of each other and returns the button with its on and
    // off objects. No icon is passed to Button, because these two take its place. The switch
    // starts with On shown; the component added below receives both parts.
    auto audioSwitch = [&](const std::string& key, const std::string& onIcon, const std::string& offIcon) {
        BUI::UIButton* button = b.Button(key, row->GetTransform(), "Settings/Switch", "UI/RoundButton");
        Transform* t = button->GetTransform();
        GameObject* on = b.Node("On", t);
        ui::GetRect(on)->Stretch();
        ui::GetRect(on)->SetSizeDelta({-40, -40});
        b.Img(on, onIcon);
        GameObject* off = b.Node("Off", t);
        ui::GetRect(off)->Stretch();
        ui::GetRect(off)->SetSizeDelta({-40, -40});
        b.Img(off, offIcon, muted);
        off->SetActive(false);
        return std::pair{button, std::pair{on, off}};
    };
    auto [music, musicParts] = audioSwitch("Settings/Music", "UI/Icons/MusicOn", "UI/Icons/MusicOff");
    auto [sound, soundParts] = audioSwitch("Settings/Sound", "UI/Icons/SoundOn", "UI/Icons/SoundOff");
    auto [vibration, vibrationParts] = audioSwitch("Settings/Vibration", "UI/Icons/VibrationOn",
                                                   "UI/Icons/VibrationOff");
    // Music and sound share one component type and differ only in their object names, which
    // WireMenus uses to tell them apart. Vibration has a type of its own and is wired separately
    // below.
    for (auto [button, parts] : {std::pair{music, musicParts}, std::pair{sound, soundParts}}) {
        auto* ab = button->GetGameObject()->AddComponent<Game::Audio::AudioButton>();
        ab->_toggleSwitch = true;
        ab->_on.Reset(parts.first);
        ab->_off.Reset(parts.second);
    }
    auto* vb = vibration->GetGameObject()->AddComponent<Game::Audio::VibrationButton>();
    vb->_toggleSwitch = true;
    vb->_on.Reset(vibrationParts.first);
    vb->_off.Reset(vibrationParts.second);
    Bind(music, [view] { view->HandleMusicButton(); });
    Bind(sound, [view] { view->HandleSoundButton(); });
    Bind(vibration, [view] { view->HandleVibrationButton(); });

    auto* privacy = b.Button("Settings/Privacy", panel, "Settings/Button", "UI/ButtonSecondary", {},
                             b.L.TextOf("Settings/Privacy", "PRIVACY"));
    view->_privacyButton.Reset(privacy->GetGameObject());
    // Privacy starts hidden, and the view holds the object so that it can be shown later. While it
    // is inactive the column closes up and leaves no gap for it.
    privacy->GetGameObject()->SetActive(false);
    Bind(privacy, [view] { view->HandlePrivacyButton(); });
    auto* levels = b.Button("Settings/Levels", panel, "Settings/Button", "UI/ButtonPrimary", {},
                            b.L.TextOf("Settings/Levels", "LEVELS"));
    Bind(levels, [view] { view->HandleLevelsButton(); });
    auto* home = b.Button("Settings/Home", panel, "Settings/Button", "UI/ButtonPositive", {},
                          b.L.TextOf("Settings/Home", "HOME"));
    Bind(home, [view] { view->HandleHomeButton(); });
    auto* back = b.Button("Settings/Back", panel, "Settings/Back", "UI/RoundButton", "UI/Icons/Close");
    // The close button keeps the place given by "Settings/Back"; without this flag it would be
    // moved into the column as its last row.
    back->GetGameObject()->AddComponent<ui::LayoutElement>()->ignoreLayout = true;
    Bind(back, [view] { view->HandleBackButton(); });
}

// Builds a vertically scrolling grid with one button for each level. The buttons get their picture
// slots and handlers here; their state is brought up to date each time the screen starts to come
// in.
void BuildLevelSelect(Builder& b, GameObject* canvas) {
    auto* view = canvas->AddComponent<Game::Menus::LevelSelectPopup>();
    b._out.LevelSelect = view;
    const std::vector<std::string> frames = b.Strings("LevelFrames");
    for (const std::string& f : frames) view->_buttonUnlockSpritesFrames.push_back(b.Art(f));
    for (const std::string& p : b.Strings("LevelPlayIcons")) view->_buttonStartSprites.push_back(b.Art(p));
    // The frames and play icons are parallel lists, so they are brought to the same length and
    // hold at least one entry. With 4 frames and 1 icon, the first icon is repeated to make 4;
    // with 2 frames and 5 icons, the last 3 icons are dropped. With no frames at all, both lists
    // end up with one entry and the frame is null.
    if (view->_buttonUnlockSpritesFrames.empty()) view->_buttonUnlockSpritesFrames.push_back(nullptr);
    if (view->_buttonStartSprites.size() != view->_buttonUnlockSpritesFrames.size())
        view->_buttonStartSprites.resize(view->_buttonUnlockSpritesFrames.size(),
                                         view->_buttonStartSprites.empty() ? nullptr : view->_buttonStartSprites[0]);
    Transform* panel = b.Panel(canvas, "LevelSelect");

    GameObject* viewport = b.Node("Viewport", panel, "LevelSelect/Viewport");
    viewport->AddComponent<ui::RectMask2D>();
    // The viewport catches drags between the buttons.
    b.Img(viewport, "", engine::Color::Clear())->SetRaycastTarget(true);
    GameObject* content = b.Node("Content", viewport->GetTransform());
    auto* rect = ui::GetRect(content);
    // Anchored to the viewport's top edge with the pivot at the top, so the content grows
    // downwards when the fitter sets its height, and the first row stays in view at the start.
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({0, 0});
    auto* grid = content->AddComponent<ui::GridLayoutGroup>();
    // Cell size, spacing and column count come from the layout. With the fallbacks a row takes 3 *
    // 280 + 2 * 30 = 900 units, which the viewport has to be wide enough for, as sideways
    // scrolling is off.
    grid->cellSize = b.Size("LevelSelect/Cell", {280, 320});
    grid->spacing = {b.Number("LevelSelect/Cell", "spacing", 0, 30), b.Number("LevelSelect/Cell", "spacing", 1, 30)};
    grid->constraint = ui::GridConstraint::FixedColumnCount;
    grid->constraintCount = static_cast<int>(b.Number("LevelSelect/Cell", "columns", 0, 3));
    grid->childAlignment = ui::TextAnchor::UpperCenter;
    grid->padding = {0, 0, 20, 40};
    content->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
    auto* scroll = viewport->AddComponent<ui::ScrollRect>();
    // The ScrollRect moves `content` inside `viewport`; the grid and fitter above give the content
    // its height, so a change of the level count needs no change here.
    scroll->content = rect;
    scroll->viewport = ui::GetRect(viewport);
    scroll->horizontal = false;

    const engine::Color ink = b.L.ColorOf("Ink", engine::Color::Black());
    // The buttons are pushed in level order, so entry i of _levelButtons is the object "Level_i".
    // Keep that order when changing the loop.
    for (int i = 0; i < Game::Core::GameEngine::LEVELS_COUNT; ++i) {
        GameObject* go = b.Node("Level_" + std::to_string(i), content->GetTransform());
        auto* frame = b.Img(go, "");
        // The borders are read once, from the first LevelFrames entry. The other frames therefore
        // need the same cut, or their corners would stretch when the button shows them.
        b.Slice(frame, frames.empty() ? std::string() : frames.front());
        frame->SetRaycastTarget(true);
        // The frame of the level PLAY starts next, over the plain one.
        GameObject* mark = b.Node("NextMark", go->GetTransform());
        ui::GetRect(mark)->Stretch();
        auto* markImage = b.Img(mark, "UI/LevelButtonCurrent");
        b.Slice(markImage, "UI/LevelButtonCurrent");
        // Hidden until the screen comes in, when MarkNextLevel runs right after UpdateButtons.
        mark->SetActive(false);
        // Level buttons use the plain engine button rather than Builder::Button, so they have no
        // entry in the Buttons map and no click clip from here; they are reached through
        // _levelButtons.
        auto* engineButton = go->AddComponent<ui::Button>();
        auto* button = go->AddComponent<Game::Menus::LevelButton>();
        button->_btn.Reset(engineButton);
        button->_frameImage.Reset(frame);
        GameObject* thumb = b.Node("Content", go->GetTransform(), "LevelSelect/Thumb");
        button->_content.Reset(b.Img(thumb, ""));
        // The thumbnail has no picture at this point, so it stays off until there is something to
        // show.
        thumb->SetActive(false);
        GameObject* play = b.Node("Play", go->GetTransform(), "LevelSelect/Play");
        button->_playImage.Reset(b.Img(play, ""));
        GameObject* lock = b.Node("Padlock", go->GetTransform(), "LevelSelect/Padlock");
        b.Img(lock, "UI/Icons/Lock", ink);
        button->_padlock.Reset(lock);
        GameObject* number = b.Node("Number", go->GetTransform(), "LevelSelect/Number");
        auto* badge = b.Img(number, "UI/PanelHeader");
        b.Slice(badge, "UI/PanelHeader");
        button->_numberText.Reset(b.Label(number->GetTransform(), "LevelSelect/Number", "Title", {},
                                          b.L.ColorOf("Paper", engine::Color::White())));
        engineButton->onClick.Add([button] { button->HandleButton(); });
        view->_levelButtons.push_back(button);
    }
    auto* exit = b.Button("LevelSelect/Exit", panel, "LevelSelect/Exit", "UI/RoundButton", "UI/Icons/Close");
    Bind(exit, [view] { view->HandleExitButton(); });
    // Levels reached and pictures photographed since the last look reach the buttons
    // just before the screen comes in.
    canvas->GetComponent<BUI::UICanvas>()->OnInAnimationStart.Add([view] {
        view->UpdateButtons();
        MarkNextLevel(*view);
    });
}

void BuildRateApp(Builder& b, GameObject* canvas) {
    auto* view = canvas->AddComponent<Game::Menus::RateAppPopup>();
    b._out.RateApp = view;
    Transform* panel = b.Panel(canvas, "RateApp");
    GameObject* body = b.Node("Body", panel, "RateApp/Body");
    ui::Text* text = b.Label(body->GetTransform(), "RateApp/Body", "Body");
    text->SetWrap(true);
    GameObject* stars = b.Node("Stars", panel);
    // These values are the defaults. Place comes after them, so that an entry for "RateApp/Stars"
    // in the layout can replace them.
    ui::GetRect(stars)->SetAnchoredPosition({0, 245});
    ui::GetRect(stars)->SetSizeDelta({600, 110});
    b.L.Place(ui::GetRect(stars), "RateApp/Stars");
    for (int i = 0; i < 5; ++i) {
        GameObject* s = b.Node("Star", stars->GetTransform());
        // Centres five stars around the row's middle: (i - 2) * 120 gives -240, -120, 0, 120 and
        // 240. At 100 wide they span 580 of the row's 600 units.
        ui::GetRect(s)->SetAnchoredPosition({(i - 2) * 120.0f, 0});
        ui::GetRect(s)->SetSizeDelta({100, 100});
        b.Img(s, "UI/Icons/Star", b.L.ColorOf("Warning", engine::Color::White()));
    }
    Bind(b.Button("RateApp/Yes", panel, "RateApp/Yes", "UI/ButtonPositive"), [view] { view->HandleYesButton(); });
    Bind(b.Button("RateApp/No", panel, "RateApp/No", ""), [view] { view->HandleNoButton(); });
}

// Builds the reward screen in two parts: what is seen at first, with three cans, the next-gift
// text and the buttons, and the gift box, which is built complete but stays inactive until the
// view uses it.
void BuildDailyReward(Builder& b, GameObject* canvas) {
    auto* view = canvas->AddComponent<Game::Rewards::DailyRewardPopup>();
    b._out.DailyReward = view;
    Transform* panel = b.Panel(canvas, "DailyReward");
    GameObject* next = b.Node("Next", panel, "DailyReward/Next");
    view->_nextText.Reset(b.Label(next->GetTransform(), "DailyReward/Next", "Title", "NEXT READY"));

    GameObject* giftGo = b.Node("DailyGift", panel);
    ui::GetRect(giftGo)->Stretch();
    auto* gift = giftGo->AddComponent<Game::Rewards::DailyGift>();
    // The cans hang on the panel and not on the gift object, so they show while the gift is still
    // inactive. The gift nevertheless holds a reference to them.
    GameObject* cans = b.Node("DefaultSprays", panel, "DailyReward/Cans");
    const engine::Vector2 can = b.Size("DailyReward/Can", {150, 225});
    for (int i = 0; i < 3; ++i) {
        GameObject* c = b.Node("Can", cans->GetTransform());
        // Spreads the three cans evenly around the centre with gaps of 50: at the fallback width
        // of 150 they sit at -200, 0 and 200.
        ui::GetRect(c)->SetAnchoredPosition({(i - 1) * (can.x + 50), 0});
        ui::GetRect(c)->SetSizeDelta(can);
        b.Img(c, "Game/Art/SprayCan");
    }
    gift->_defaultSprays.Reset(ui::GetRect(cans));
    GameObject* box = b.Node("Box", giftGo->GetTransform(), "DailyReward/Box");
    gift->_rectTransform.Reset(ui::GetRect(box));
    // The order of the box's children matters where later siblings are drawn on top: the can comes
    // first and so lies behind the bottom and the lid. The pattern is a child of the can and moves
    // with it.
    GameObject* spray = b.Node("Spray", box->GetTransform());
    ui::GetRect(spray)->SetSizeDelta({170, 255});
    b.Img(spray, "Game/Art/SprayCan");
    gift->_sprayRectTransform.Reset(ui::GetRect(spray));
    GameObject* pattern = b.Node("Pattern", spray->GetTransform());
    ui::GetRect(pattern)->SetSizeDelta({110, 66});
    gift->_patternImage.Reset(b.Img(pattern, "Game/Art/SprayCanLabel"));
    GameObject* bot = b.Node("Bottom", box->GetTransform());
    ui::GetRect(bot)->SetSizeDelta({256, 192});
    b.Img(bot, "Game/Art/GiftBoxBottom");
    gift->_botPartRectTransform.Reset(ui::GetRect(bot));
    GameObject* lid = b.Node("Lid", box->GetTransform());
    ui::GetRect(lid)->SetSizeDelta({288, 176});
    ui::GetRect(lid)->SetAnchoredPosition({0, 90});
    b.Img(lid, "Game/Art/GiftBoxLid");
    gift->_topPartRectTransform.Reset(ui::GetRect(lid));
    GameObject* audio = GameObject::Create("GiftAudio", giftGo->GetTransform());
    gift->_audioSource.Reset(AddSfxSource(audio));
    // Pairs a pointer to each clip member with its path, so one loop can fill all three. A sound
    // that does not exist leaves its member untouched and does not stop the others from loading.
    for (auto [clip, path] :
         {std::pair{&gift->_punchClip, "Audio/GiftShake"}, std::pair{&gift->_openClip, "Audio/GiftOpen"},
          std::pair{&gift->_sprayClip, "Audio/GiftSpray"}})
        if (engine::Resources::Exists(std::string(path) + ".wav"))
            *clip = engine::Resources::Load<engine::AudioClip>(path);
    // Switched off only after its parts and references are in place. The view keeps the component
    // in _dailyGift, which is its way back to the inactive object.
    giftGo->SetActive(false);
    view->_dailyGift.Reset(gift);

    auto* get = b.Button("DailyReward/Get", panel, "DailyReward/Get", "UI/ButtonWarning");
    GameObject* ad = b.Node("AdIcon", get->GetTransform());
    // Anchored to the middle of the button's left edge, so the icon keeps its 80 units from that
    // edge if the layout changes the button's width.
    ui::GetRect(ad)->SetAnchors({0, 0.5f}, {0, 0.5f});
    ui::GetRect(ad)->SetAnchoredPosition({80, 0});
    ui::GetRect(ad)->SetSizeDelta({90, 90});
    b.Img(ad, "UI/Icons/Video");
    Bind(get, [view] { view->HandleGetButton(); });
    Bind(b.Button("DailyReward/Skip", panel, "DailyReward/Skip", ""), [view] { view->HandleSkipItButton(); });
    Bind(b.Button("DailyReward/Exit", panel, "DailyReward/Exit", "UI/RoundButton", "UI/Icons/Close"),
         [view] { view->HandleExitButton(); });
}

// Builds one consent line, a label on the left and a switch on the right, and returns the toggle
// for the view to keep. The `key` names the row, the switch and the entry in Buttons; `element`
// gives the row's place and wording.
Game::Menus::GDPRToggle* ConsentRow(Builder& b, Transform* page, const std::string& key, const std::string& element,
                                    Game::Menus::GDPRToggle::GDPRToggleType type) {
    GameObject* row = b.Node(key.substr(key.rfind('/') + 1), page, "GDPR/Row");
    // The row is placed twice on purpose: "GDPR/Row" holds what the rows share, and the row's own
    // element goes over it.
    b.L.Place(ui::GetRect(row), element);
    ui::Text* label = b.Label(row->GetTransform(), "GDPR/Row", "Body", b.L.TextOf(element, ""),
                              b.L.ElementColor("GDPR/Row", engine::Color::Black()));
    label->SetAlignment(ui::TextAnchor::MiddleLeft);
    // Keeps the right-hand 240 units free for the switch. The delta takes 120 from each side of
    // the stretched label, and the shift of -120 moves it back, so the left edge stays at 0 and
    // the right edge ends 240 inside the row.
    ui::GetRect(label->GetGameObject())->SetSizeDelta({-240, 0});
    ui::GetRect(label->GetGameObject())->SetAnchoredPosition({-120, 0});
    BUI::UIButton* sw = b.Button(key, row->GetTransform(), "GDPR/Switch", "UI/SwitchOn");
    auto* toggle = sw->GetGameObject()->AddComponent<Game::Menus::GDPRToggle>();
    toggle->_type = type;
    toggle->_image.Reset(sw->GetGameObject()->GetComponent<ui::Image>());
    // Button has just set this image to sliced, as its sprite name does not contain "Round". The
    // switch pictures have to be drawn whole, so that is undone here.
    toggle->_image.Get()->SetType(ui::ImageType::Simple);
    toggle->_onSprite = b.Art("UI/SwitchOn");
    toggle->_offSprite = b.Art("UI/SwitchOff");
    Bind(sw, [toggle] { toggle->HandleToggle(); });
    return toggle;
}

// Builds all consent pages on top of each other in one panel, with only page 0 active, and then
// the banner outside the popup. The view holds the pages by index, so the case numbers below have
// to agree with the page numbers its handlers use.
void BuildGdpr(Builder& b, GameObject* canvas) {
    auto* view = canvas->AddComponent<Game::Menus::GDPRPopup>();
    b._out.Gdpr = view;
    Transform* panel = b.Panel(canvas, "GDPR");
    using Type = Game::Menus::GDPRToggle::GDPRToggleType;
    for (int p = 0; p < Game::Menus::GDPRPopup::PAGE_COUNT; ++p) {
        const std::string name = "Page" + std::to_string(p);
        GameObject* page = b.Node(name, panel);
        ui::GetRect(page)->Stretch();
        view->_gdprWindows[static_cast<size_t>(p)].Reset(page);
        Transform* t = page->GetTransform();
        // A page without text in the layout gets no Body object at all; its buttons are built
        // either way.
        if (const std::string body = b.L.TextOf("GDPR/" + name, ""); !body.empty()) {
            GameObject* bodyGo = b.Node("Body", t, "GDPR/Body");
            b.Label(bodyGo->GetTransform(), "GDPR/Body", "Body", body)->SetWrap(true);
        }
        // Pages 0 to 2 each have a button named "Accept". The page name in the key, as in
        // "GDPR/Page0/Accept" and "GDPR/Page1/Accept", keeps them apart in the Buttons map.
        const std::string k = "GDPR/" + name + "/";
        switch (p) {
            case 0:
                Bind(b.Button(k + "Accept", t, "GDPR/Primary", "UI/ButtonPositive", {}, "ACCEPT ALL"),
                     [view] { view->HandleAcceptGDPRButton(); });
                Bind(b.Button(k + "Next", t, "GDPR/Secondary", "UI/ButtonSecondary", {}, "MORE OPTIONS"),
                     [view] { view->HandleWindow0NextButton(); });
                break;
            case 1:
                Bind(b.Button(k + "Accept", t, "GDPR/Primary", "UI/ButtonPositive", {}, "ACCEPT ALL"),
                     [view] { view->HandleAcceptGDPRButton(); });
                Bind(b.Button(k + "Next", t, "GDPR/Secondary", "UI/ButtonSecondary", {}, "CHOOSE"),
                     [view] { view->HandleWindow1NextButton(); });
                break;
            case 2: {
                // The two toggles are the only choices the popup offers, so the view keeps a
                // reference to both; the other pages only lead on, back or out.
                view->_analyticsToggle.Reset(ConsentRow(b, t, k + "Analytics", "GDPR/AnalyticsRow", Type::Analytics));
                view->_advertisingToggle.Reset(
                    ConsentRow(b, t, k + "Advertising", "GDPR/AdvertisingRow", Type::Advertising));
                GameObject* linkGo = b.Node("PrivacyPolicy", t, "GDPR/Link");
                auto* link = linkGo->AddComponent<Game::Menus::GDPRLink>();
                link->_text.Reset(b.Label(linkGo->GetTransform(), "GDPR/Link", "Body",
                                          BuildSettings::Current().PrivacyPolicyUrl,
                                          b.L.ElementColor("GDPR/Link", engine::Color::Black())));
                // The label does not take raycasts, so this clear image is what makes the link's
                // whole area pressable, not only its letters.
                b.Img(linkGo, "", engine::Color::Clear())->SetRaycastTarget(true);
                linkGo->AddComponent<ui::Button>()->onClick.Add([link] { link->OpenChannel(); });
                Bind(b.Button(k + "Accept", t, "GDPR/Primary", "UI/ButtonPositive", {}, "ACCEPT"),
                     [view] { view->HandleWindow2AcceptButton(); });
                Bind(b.Button(k + "Back", t, "GDPR/Secondary", "UI/ButtonSecondary", {}, "BACK"),
                     [view] { view->HandleWindow2BackButton(); });
                break;
            }
            case 3:
                Bind(b.Button(k + "Understand", t, "GDPR/Primary", "UI/ButtonPrimary", {}, "I UNDERSTAND"),
                     [view] { view->HandleWindow3UnderstandButton(); });
                Bind(b.Button(k + "Fix", t, "GDPR/Secondary", "UI/ButtonSecondary", {}, "CHANGE"),
                     [view] { view->HandleWindow3FixButton(); });
                break;
        }
        page->SetActive(p == 0);
    }

    // The banner sits beside the consent canvas on its master canvas: it shows while
    // the canvas hides.
    BUI::UIMasterCanvas* master =
        canvas->GetTransform()->Parent()->GetGameObject()->GetComponent<BUI::UIMasterCanvas>();
    // The parent and its master canvas are used unchecked: FindCanvas returned this canvas as a
    // direct child of that very master. As a child of the canvas itself, the banner would vanish
    // together with the popup.
    GameObject* bannerGo = b.Node("GDPRMessage", master->GetTransform(), "GDPR/Banner");
    auto* bannerImage = b.Img(bannerGo, "UI/Panel", b.L.ColorOf("Banner", engine::Color(0, 0, 0, 0.8f)));
    b.Slice(bannerImage, "UI/Panel");
    bannerImage->SetRaycastTarget(true);
    ui::Text* bannerText = b.Label(bannerGo->GetTransform(), "GDPR/Banner", "Body");
    bannerText->SetWrap(true);
    ui::GetRect(bannerText->GetGameObject())->SetSizeDelta({-80, -24});  // clear of the rounded edge
    auto* banner = bannerGo->AddComponent<Game::Menus::GDPR_MessagePopup>();
    bannerGo->AddComponent<ui::Button>()->onClick.Add([banner] { banner->HandleMessageButton(); });
    // The whole banner is one button and starts hidden. The view reaches it through _message, and
    // callers of BuildMenus through Banner.
    bannerGo->SetActive(false);
    view->_message.Reset(banner);
    b._out.Banner = banner;
}

}  // namespace

// Builds whichever menus have a canvas; a canvas that is not found leaves its entry in the result
// as it was. A null `art` makes the Builder use its own UiArt, which ends with this call, while
// the sprites live on through their shared pointers.
Menus BuildMenus(Game::UI::UIController* controller, UiArt* art) {
    Menus out;
    if (!controller) return out;
    engine::Runtime* rt = engine::Runtime::Current();
    // Objects made between Begin and EndConstruction wait for their activation, so the references
    // set after AddComponent are in place by then. The null check comes before this line, which
    // keeps the two calls paired on every path.
    rt->BeginConstruction();
    Builder b(out, art);
    if (GameObject* c = Builder::FindCanvas(controller->PopupsCanvas(), "Settings")) BuildSettings(b, c);
    if (GameObject* c = Builder::FindCanvas(controller->MasterCanvas(), "LevelSelect")) BuildLevelSelect(b, c);
    if (GameObject* c = Builder::FindCanvas(controller->PopupsCanvas(), "RateApp")) BuildRateApp(b, c);
    if (GameObject* c = Builder::FindCanvas(controller->PopupsCanvas(), "DailyReward")) BuildDailyReward(b, c);
    if (GameObject* c = Builder::FindCanvas(controller->GDPRCanvas(), "GDPR")) BuildGdpr(b, c);
    rt->EndConstruction();
    return out;
}

// Connects the built menus to the engine. Each screen callback is set only if it is still empty,
// so one installed earlier stays in force; _gdprPopup, by contrast, is overwritten on every call.
void WireMenus(Game::Core::GameEngine& engine, Game::UI::UIController* controller, const Menus& menus) {
    Game::Core::GameScreens& s = engine.Screens;
    // The callbacks outlive this call and may outlive the controller, so they capture a Ref and
    // resolve it each time. Once the controller is gone they report false or do nothing.
    engine::Ref<Game::UI::UIController> ui(controller);
    if (!engine._uiController.Get()) engine._uiController.Reset(controller);
    if (!s.Show)
        s.Show = [ui](const std::string& name) {
            auto* c = ui.Get();
            return c && c->Show(name) != nullptr;
        };
    if (!s.HidePopups)
        s.HidePopups = [ui] {
            if (auto* c = ui.Get()) c->HidePopups();
        };
    if (!s.ShowSettingsPopup)
        s.ShowSettingsPopup = [ui](std::function<void()> back, std::function<void()> home,
                                   std::function<void()> levels) {
            auto* c = ui.Get();
            auto* popup = c ? c->ShowPopup<Game::Menus::SettingsPopup>("Settings") : nullptr;
            if (!popup) return false;
            // The popup is the same object at each showing, so the listeners of the last one are
            // removed first; otherwise one press would also run the callbacks of every earlier
            // caller. When the popup cannot be shown, the function returns false before this point
            // and the three callbacks are dropped without being called.
            popup->RemoveAllEventListeners();
            popup->OnBackButton.Add(std::move(back));
            popup->OnHomeButton.Add(std::move(home));
            popup->OnLevelsButton.Add(std::move(levels));
            return true;
        };
    if (!s.ShowDailyRewardPopup)
        s.ShowDailyRewardPopup = [ui] {
            auto* c = ui.Get();
            return c && c->ShowPopup<Game::Rewards::DailyRewardPopup>("DailyReward") != nullptr;
        };
    if (!s.ShowGdprPopupFirstPage)
        s.ShowGdprPopupFirstPage = [ui] {
            auto* c = ui.Get();
            auto* popup = c ? c->ShowGDPR<Game::Menus::GDPRPopup>("GDPR") : nullptr;
            // The popup may have been left on a later page, so each showing is set back to the
            // first.
            if (popup) popup->ShowPage(0);
            return popup != nullptr;
        };
    // Taken from the build result and not from the controller. If the consent menu was not built,
    // the Ref is empty and IsGdprPopupActive answers false.
    engine::Ref<Game::Menus::GDPRPopup> gdpr(menus.Gdpr);
    if (!s.IsGdprPopupActive)
        s.IsGdprPopupActive = [gdpr] {
            auto* p = gdpr.Get();
            return p && p->GetGameObject()->ActiveSelf();
        };
    engine._gdprPopup.Reset(menus.Gdpr);
    WireDiagnostics(engine, controller);
    engine::GameObject::Create("MenusLinks")->AddComponent<MenusLinks>()->_levelSelect.Reset(menus.LevelSelect);
    // The audio system keeps the settings switches in step with the stored mutes.
    if (auto* audio = engine._audioSystem.Get(); audio && menus.Settings) {
        // The search includes inactive objects, since the settings popup may well be hidden now.
        // The names compared are the tails of the keys "Settings/Music" and "Settings/Sound";
        // after a rename nothing would match and the reference would simply stay unset, without a
        // warning.
        for (auto* button : menus.Settings->GetGameObject()->GetComponentsInChildren<Game::Audio::AudioButton>(true)) {
            if (button->GetGameObject()->name == "Music") audio->_settings_MusicButton.Reset(button);
            if (button->GetGameObject()->name == "Sound") audio->_settings_SfxButton.Reset(button);
        }
        if (auto* vb = menus.Settings->GetGameObject()->GetComponentInChildren<Game::Audio::VibrationButton>(true))
            audio->_vibrationButton.Reset(vb);
    }
}

}  // namespace Game::Scene
