#pragma once
// The runtime's web request service: libcurl's multi interface, pumped once per frame
// from the EarlyUpdate phase, so transfers progress without threads of ours and
// completions are seen on the main thread between frames. In the browser the same
// service runs on Emscripten's fetch (WebRequests.web.cpp).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/io/web/WebRequest.h"

struct emscripten_fetch_t;

namespace engine::web {

struct WebSettings {
    // Whole-request limit; a server that never answers would otherwise stall its caller
    // for the rest of the run.
    double TimeoutSeconds = 30.0;  // 0 or less: no limit
    size_t MaxBodyBytes = 32u * 1024u * 1024u;
    int MaxRedirects = 8;
    // Body bytes taken in by one pump, over all transfers (0: no limit). A local or fast
    // server can deliver tens of megabytes between two frames; taking them all in one
    // pump would stall that frame, so transfers over the budget wait for the next one.
    size_t BodyBytesPerPump = 2u * 1024u * 1024u;
};

class WebRequests : public RuntimeService {
public:
    explicit WebRequests(Runtime& runtime);
    ~WebRequests() override;

    // Settings apply to requests started afterwards.
    WebSettings& Settings() { return _settings; }

    std::shared_ptr<WebRequest> Get(const std::string& url);
    // Drives transfers and delivers completions. Called by the frame hook; tests may call
    // it directly.
    void Pump();
    int InFlight() const { return static_cast<int>(_active.size()); }

    // Defaults for services created afterwards (the application's settings file).
    static WebSettings& Defaults();

private:
    friend class WebRequest;
    void Detach(WebRequest* req);
    static size_t OnBody(char* data, size_t size, size_t count, void* user);  // libcurl
    static void OnFetchDone(emscripten_fetch_t* fetch);                       // the browser
    static void OnFetchProgress(emscripten_fetch_t* fetch);

    Runtime& _runtime;
    int _systemId = 0;
    void* _multi = nullptr;  // CURLM*
    WebSettings _settings;
    std::vector<std::shared_ptr<WebRequest>> _active;
    size_t _pumpBytesLeft = 0;  // of BodyBytesPerPump, in the pump running now
};

}  // namespace engine::web
