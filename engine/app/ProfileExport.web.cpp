// Frame work times for the page (the browser test measures the spraying frame): a mark,
// then the percentiles of the frames run since it, as App's --profile prints them.
#include <emscripten.h>

#include <string>
#include <vector>

#include "engine/app/App.h"

namespace {
size_t g_mark = 0;
std::string g_text;
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void stencil_profile_mark() {
    if (auto* app = engine::app::App::Current()) g_mark = app->FrameTimes().size();
}

EMSCRIPTEN_KEEPALIVE const char* stencil_profile_since_mark() {
    auto* app = engine::app::App::Current();
    if (!app) return "";
    const auto& all = app->FrameTimes();
    std::vector<double> since(all.begin() + static_cast<long>(std::min(g_mark, all.size())), all.end());
    g_text = engine::app::App::ProfileSummary(since);
    return g_text.c_str();
}
}
