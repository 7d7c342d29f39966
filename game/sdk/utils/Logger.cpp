/*
 * Sends prefixed lines to the engine log with registered secrets replaced. Info and Error test
 * their switch first, then pass the message through Masked, which reads the one list that
 * AddSecret fills. A secret is hidden only in lines written after it was added.
 */
#include "game/sdk/utils/Logger.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor::Utils {

namespace {
std::vector<std::string>& Secrets() {
    static std::vector<std::string> secrets;
    return secrets;
}
}  // namespace

void Logger::AddSecret(std::string secret) {
    // An empty text would match at every position, so Masked would insert MASK without end.
    if (secret.empty()) return;
    for (const auto& s : Secrets())
        if (s == secret) return;
    Secrets().push_back(std::move(secret));
}

void Logger::ClearSecrets() { Secrets().clear(); }

std::string Logger::Masked(std::string_view message) {
    std::string out(message);
    // Each search resumes behind the inserted MASK, so the replacement itself is not scanned
    // again.
    for (const auto& secret : Secrets())
        for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + MASK.size()))
            out.replace(at, secret.size(), MASK);
    return out;
}

void Logger::Info(std::string_view message) {
    if (EnableInfos) engine::Log::Info(std::string(VantorSettings::LoggerPrefix) + " " + Masked(message));
}

void Logger::Error(std::string_view message) {
    if (EnableErrors) engine::Log::Error(std::string(VantorSettings::LoggerPrefix) + " " + Masked(message));
}

}  // namespace vantor::Utils
