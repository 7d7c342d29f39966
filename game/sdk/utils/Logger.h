#pragma once
// The services SDK's log: every line starts with the SDK's prefix; two switches silence
// information and error lines separately.
#include <string_view>

namespace vantor::Utils {

class Logger {
public:
    static inline bool EnableInfos = true;
    static inline bool EnableErrors = true;
    static void Info(std::string_view message);
    static void Error(std::string_view message);
};

}  // namespace vantor::Utils
