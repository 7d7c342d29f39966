#pragma once
// Stand-in for the analytics SDK's hooks: there is no analytics service here, so every
// hook call (initialisation, named events with parameters) is recorded in memory for
// tests and diagnostics; nothing leaves the machine.
#include <map>
#include <string>
#include <vector>

class AnalyticsHooks {
public:
    struct Call {
        std::string sdk;   // which analytics SDK the hook belongs to
        std::string name;  // "Initialize" or the event name
        std::map<std::string, std::string> parameters;
    };

    static void Initialize(const std::string& sdk);
    static void LogEvent(const std::string& sdk, const std::string& name,
                         const std::map<std::string, std::string>& parameters = {});
    static bool IsInitialized(const std::string& sdk);

    static const std::vector<Call>& Calls() { return _calls; }
    static void Clear();

private:
    static void Record(Call call);
    static inline std::vector<Call> _calls;
    static inline std::vector<std::string> _initialized;
};
