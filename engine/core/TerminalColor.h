#pragma once
// Rich-text colour tags in log text ("<color=white>vantor</color>: ...", as the services
// SDK's lines carry) turned into terminal colours, for the log when it goes to a terminal.
#include <string>
#include <string_view>

namespace engine {

// Known colour names and #rrggbb become ANSI colour sequences and a closing tag restores
// the colour around it; any other text, and a tag it cannot read, stays as it is.
std::string RichTextToAnsi(std::string_view text);

}  // namespace engine
