#include "engine/core/SystemOpener.h"

#include <emscripten.h>

namespace engine {

bool OpenWithSystem(const std::string& target, bool) {
    // noopener: the opened page gets no handle on the game's page.
    // The body is JavaScript, which the C++ formatter would break.
    // clang-format off
    return EM_ASM_INT({
        var target = UTF8ToString($0);
        try {
            if (target.charAt(0) !== '/' && target.indexOf(':') > 0) return window.open(target, '_blank', 'noopener') ? 1 : 0;
            var bytes = FS.readFile(target);
            var url = URL.createObjectURL(new Blob([bytes], { type: target.toLowerCase().endsWith('.png') ? 'image/png' : 'application/octet-stream' }));
            var a = document.createElement('a');
            a.href = url;
            a.download = target.split('/').pop();
            a.click();
            setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
            return 1;
        } catch (e) {
            return 0;
        }
    }, target.c_str()) != 0;
    // clang-format on
}

}  // namespace engine
