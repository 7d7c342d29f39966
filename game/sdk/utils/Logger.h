#pragma once
// The services SDK's log: every line starts with the SDK's prefix; two switches silence
// information and error lines separately.
#include <string>
#include <string_view>

namespace vantor::Utils {

class Logger {
public:
    static inline bool EnableInfos = true;
    static inline bool EnableErrors = true;
    static void Info(std::string_view message);
    static void Error(std::string_view message);

    // Texts that never reach the log (the application key in addresses and documents):
    // each occurrence is written as MASK.
    static constexpr std::string_view MASK = "****";
    static void AddSecret(std::string secret);
    static void ClearSecrets();
    static std::string Masked(std::string_view message);
};

}  // namespace vantor::Utils
