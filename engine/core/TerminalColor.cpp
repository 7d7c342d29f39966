#include "engine/core/TerminalColor.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view OPEN = "<color=", CLOSE = "</color>";

// The SGR foreground code of a colour name or #rrggbb; empty when unknown.
std::string Foreground(std::string_view colour) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> NAMED = {{
        {"black", "30"},
        {"red", "91"},
        {"green", "92"},
        {"yellow", "93"},
        {"blue", "94"},
        {"magenta", "95"},
        {"cyan", "96"},
        {"white", "97"},
        {"grey", "90"},
        {"gray", "90"},
        {"orange", "38;5;208"},
    }};
    for (auto [name, code] : NAMED)
        if (colour == name) return std::string(code);
    if (colour.size() == 7 && colour[0] == '#') {
        unsigned r, g, b;
        char tail;
        if (std::sscanf(std::string(colour).c_str(), "#%2x%2x%2x%c", &r, &g, &b, &tail) == 3)
            return "38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b);
    }
    return {};
}

}  // namespace

std::string RichTextToAnsi(std::string_view text) {
    std::string out;
    // Codes of the open tags; an empty entry is a tag left as text, so its closing tag is too.
    std::vector<std::string> open;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, OPEN.size(), OPEN) == 0) {
            size_t end = text.find('>', i);
            std::string code = end == std::string_view::npos
                                   ? ""
                                   : Foreground(text.substr(i + OPEN.size(), end - i - OPEN.size()));
            if (!code.empty()) {
                open.push_back(code);
                out += "\x1b[" + code + "m";
                i = end + 1;
                continue;
            }
            if (end != std::string_view::npos) open.emplace_back();
        } else if (text.compare(i, CLOSE.size(), CLOSE) == 0 && !open.empty()) {
            bool shown = !open.back().empty();
            open.pop_back();
            if (shown) {
                std::string outer;
                for (auto it = open.rbegin(); it != open.rend() && outer.empty(); ++it) outer = *it;
                out += "\x1b[" + (outer.empty() ? std::string("39") : outer) + "m";
                i += CLOSE.size();
                continue;
            }
        }
        out += text[i++];
    }
    // A tag left open must not colour the lines after it.
    for (const std::string& code : open)
        if (!code.empty()) return out + "\x1b[39m";
    return out;
}

}  // namespace engine
