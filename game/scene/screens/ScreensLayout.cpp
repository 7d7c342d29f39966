/*
 * Answers look-ups from one parsed JSON document, _doc, and applies its values to UI rectangles
 * and texts. Load replaces the document only once a file has parsed, and LoadDefault decides which
 * file that is. The getters and setters tolerate an absent section, a missing key or a wrongly
 * typed value: getters then return the caller's fallback, while Place and Style leave that
 * property alone. The look-ups by element name all go through Element, so a malformed entry counts
 * as an absent one.
 */
#include "game/scene/screens/ScreensLayout.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Game::Scene {

namespace {
// Accepts exactly two numbers and leaves `out` untouched on failure, which lets Place reuse one
// variable for several keys.
bool ReadVec2(const nlohmann::json& e, const char* key, engine::Vector2& out) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}
}  // namespace

bool ScreensLayout::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    // Returns without logging, so LoadDefault can try one place after another and warn only when
    // both fail.
    if (!in) return false;
    // With exceptions turned off a syntax error yields a discarded value, which the next test
    // catches together with valid JSON whose root is not an object.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning("Screens layout is not valid JSON, using defaults: " + file.string());
        return false;
    }
    // Reached only after the checks, so a failed load keeps the document held before.
    _doc = std::move(doc);
    return true;
}

ScreensLayout ScreensLayout::LoadDefault() {
    ScreensLayout layout;
    std::filesystem::path baked = engine::Resources::Root() / RESOURCE_PATH;
    if (layout.Load(baked)) return layout;
    // Consulted when the baked copy is missing or did not parse.
    if (const char* src = std::getenv("STENCIL_SOURCE_DIR"))
        if (layout.Load(std::filesystem::path(src) / "content/layout/screens.json")) return layout;
    engine::Log::Warning("Screens layout not found, using defaults");
    return layout;
}

// The pointer leads into _doc, so it must not be kept across a later Load.
const nlohmann::json* ScreensLayout::Element(const std::string& element) const {
    auto els = _doc.find("Elements");
    if (els == _doc.end() || !els->is_object()) return nullptr;
    auto it = els->find(element);
    return it != els->end() && it->is_object() ? &*it : nullptr;
}

void ScreensLayout::Place(engine::ui::RectTransform* rect, const std::string& element) const {
    const nlohmann::json* e = Element(element);
    if (!rect || !e) return;
    engine::Vector2 v;
    if (ReadVec2(*e, "anchor", v)) rect->SetAnchors(v, v);
    // A box stretched between two anchors follows the screen's proportions, as the
    // cross-promotion view's percentages do.
    engine::Vector2 lo, hi;
    // Runs after the single anchor and overrides it when an element has both. One of the pair
    // alone changes nothing.
    if (ReadVec2(*e, "anchorMin", lo) && ReadVec2(*e, "anchorMax", hi)) rect->SetAnchors(lo, hi);
    if (ReadVec2(*e, "pivot", v)) rect->SetPivot(v);
    if (ReadVec2(*e, "size", v)) rect->SetSizeDelta(v);
    if (ReadVec2(*e, "pos", v)) rect->SetAnchoredPosition(v);
}

void ScreensLayout::Style(engine::ui::Text* text, const std::string& element, const std::string& font) const {
    if (!text) return;
    text->SetFont(font);
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    text->SetWrap(false);
    if (const nlohmann::json* e = Element(element)) {
        if (auto it = e->find("fontSize"); it != e->end() && it->is_number()) {
            int size = it->get<int>();
            text->SetFontSize(size);
            // Best fit may shrink the text to a third of its size, in whole numbers: a fontSize of
            // 50 gives a range of 16 to 50.
            text->SetBestFit(true, size / 3, size);
        }
        if (auto it = e->find("color"); it != e->end() && it->is_string())
            text->SetColor(ColorOf(it->get<std::string>(), text->GetColor()));
        if (auto it = e->find("text"); it != e->end() && it->is_string()) text->SetText(it->get<std::string>());
    }
}

// An empty "text" in the file counts as present and is returned instead of the fallback.
std::string ScreensLayout::TextOf(const std::string& element, const std::string& fallback) const {
    const nlohmann::json* e = Element(element);
    if (!e) return fallback;
    auto it = e->find("text");
    return it != e->end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A name listed under "Colors" is swapped for its value; anything else is parsed as hex itself.
// With "Accent" listed as "#FF8800", "Accent" parses "#FF8800", while an unlisted "#112233" parses
// as written. Only one step is followed, so an entry cannot refer to another name.
engine::Color ScreensLayout::ColorOf(const std::string& nameOrHex, engine::Color fallback) const {
    std::string hex = nameOrHex;
    if (auto colors = _doc.find("Colors"); colors != _doc.end() && colors->is_object())
        if (auto it = colors->find(nameOrHex); it != colors->end() && it->is_string()) hex = it->get<std::string>();
    engine::Color c = fallback;
    engine::Color::FromHex(hex.c_str(), c);
    return c;
}

engine::Color ScreensLayout::ElementColor(const std::string& element, engine::Color fallback) const {
    const nlohmann::json* e = Element(element);
    if (!e) return fallback;
    auto it = e->find("color");
    return it != e->end() && it->is_string() ? ColorOf(it->get<std::string>(), fallback) : fallback;
}

float ScreensLayout::NumberOf(const std::string& element, const std::string& key, float fallback) const {
    const nlohmann::json* e = Element(element);
    if (!e) return fallback;
    auto it = e->find(key);
    return it != e->end() && it->is_number() ? it->get<float>() : fallback;
}

float ScreensLayout::Timing(const std::string& name, float fallback) const {
    auto t = _doc.find("Timings");
    if (t == _doc.end() || !t->is_object()) return fallback;
    auto it = t->find(name);
    return it != t->end() && it->is_number() ? it->get<float>() : fallback;
}

std::string ScreensLayout::Font(const std::string& role, const std::string& fallback) const {
    auto f = _doc.find("Fonts");
    if (f == _doc.end() || !f->is_object()) return fallback;
    auto it = f->find(role);
    return it != f->end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace Game::Scene
