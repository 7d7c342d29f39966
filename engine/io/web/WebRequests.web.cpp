// The browser's side of WebRequests: Emscripten's fetch (an XMLHttpRequest under the
// hood), with the same time-out, body limit, schemes and results as libcurl natively.
// Completions arrive from the browser's event loop between frames; Pump enforces the
// body limit once per frame.
#include "engine/io/web/WebRequests.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::web {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "scheme://[user@]host[:port]/..." -> scheme and host, lower case.
void SplitUrl(const std::string& url, std::string& scheme, std::string& host) {
    size_t colon = url.find("://");
    scheme = colon == std::string::npos ? "" : Lower(url.substr(0, colon));
    if (colon == std::string::npos) return;
    size_t start = colon + 3, end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        host = Lower(authority.substr(0, authority.find(']') + 1));
        return;
    }
    host = Lower(authority.substr(0, authority.find(':')));
}

double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Stops the browser's transfer, then frees the fetch: abort() raises no load or error
// callback, so nothing writes into the freed structure afterwards.
void AbortAndClose(emscripten_fetch_t* fetch) {
    fetch->userData = nullptr;
    // The body is JavaScript, which the C++ formatter would break.
    // clang-format off
    EM_ASM({ var xhr = Fetch.xhrs[$0 - 1]; if (xhr) xhr.abort(); }, fetch->id);
    // clang-format on
    emscripten_fetch_close(fetch);
}

}  // namespace

WebSettings& WebRequests::Defaults() {
    static WebSettings defaults;
    return defaults;
}

WebRequests::WebRequests(Runtime& runtime) : _runtime(runtime), _settings(Defaults()) {
    _systemId = _runtime.AddSystem(
        Phase::EarlyUpdate, [this] { Pump(); }, -100);
}

WebRequests::~WebRequests() {
    _runtime.RemoveSystem(_systemId);
    for (auto& req : _active) {
        if (req->_easy) AbortAndClose(static_cast<emscripten_fetch_t*>(req->_easy));
        req->_easy = nullptr;
        req->_owner = nullptr;
        req->Finish(WebResult::ConnectionError, 0, "Request aborted");
    }
    _active.clear();
}

std::shared_ptr<WebRequest> WebRequests::Get(const std::string& url) {
    auto req = std::shared_ptr<WebRequest>(new WebRequest(url));
    std::string scheme, host;
    SplitUrl(url, scheme, host);
    // Only web addresses, as natively (the browser follows redirects within http(s)).
    if (scheme != "http" && scheme != "https") {
        req->Finish(WebResult::ConnectionError, 0, "Protocol \"" + scheme + "\" not supported");
        return req;
    }
    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host == "invalid" || (host.size() > 8 && host.compare(host.size() - 8, 8, ".invalid") == 0)) {
        req->Finish(WebResult::ConnectionError, 0, "Could not resolve host: " + host);
        return req;
    }
    req->_bodyLimit = _settings.MaxBodyBytes;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = _settings.TimeoutSeconds > 0
                            ? static_cast<unsigned long>(std::max(1.0, _settings.TimeoutSeconds * 1000.0))
                            : 0;
    attr.userData = req.get();
    attr.onsuccess = &WebRequests::OnFetchDone;
    attr.onerror = &WebRequests::OnFetchDone;
    attr.onprogress = &WebRequests::OnFetchProgress;
    req->_startedAt = NowSeconds();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) {
        req->Finish(WebResult::ConnectionError, 0, "Couldn't start the transfer");
        return req;
    }
    req->_easy = fetch;
    req->_owner = this;
    _active.push_back(req);
    return req;
}

void WebRequests::OnFetchProgress(emscripten_fetch_t* fetch) {
    auto* req = static_cast<WebRequest*>(fetch->userData);
    if (!req) return;
    uint64_t seen = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > req->_bodyLimit) req->_overLimit = true;  // Pump ends it, outside the browser's callback
}

void WebRequests::OnFetchDone(emscripten_fetch_t* fetch) {
    auto* req = static_cast<WebRequest*>(fetch->userData);
    if (!req || !req->_owner) {
        emscripten_fetch_close(fetch);
        return;
    }
    WebRequests* self = req->_owner;
    std::shared_ptr<WebRequest> keep;
    for (auto& r : self->_active)
        if (r.get() == req) keep = r;
    long status = fetch->status;
    if (fetch->numBytes > req->_bodyLimit) {
        req->Finish(WebResult::DataProcessingError, status,
                    "Response body exceeds the limit of " + std::to_string(self->_settings.MaxBodyBytes) + " bytes");
    } else if (status == 0) {
        // The browser tells no reason (refused, unresolved, blocked by CORS, time-out);
        // a time-out is known by the clock.
        double limit = self->_settings.TimeoutSeconds;
        bool timedOut = limit > 0 && NowSeconds() - req->_startedAt >= limit * 0.99;
        req->Finish(WebResult::ConnectionError, 0,
                    timedOut ? "Timeout was reached" : "Couldn't connect to server: " + req->Url());
    } else {
        req->_body.assign(fetch->data, fetch->data + fetch->numBytes);
        if (status >= 400)
            req->Finish(WebResult::ProtocolError, status, "HTTP/1.1 " + std::to_string(status));
        else
            req->Finish(WebResult::Success, status, "");
    }
    req->_easy = nullptr;
    emscripten_fetch_close(fetch);
    self->Detach(req);
}

void WebRequests::Detach(WebRequest* req) {
    if (req->_easy) AbortAndClose(static_cast<emscripten_fetch_t*>(req->_easy));
    req->_easy = nullptr;
    req->_owner = nullptr;
    std::erase_if(_active, [req](const std::shared_ptr<WebRequest>& r) { return r.get() == req; });
}

void WebRequests::Pump() {
    for (size_t i = 0; i < _active.size();) {
        std::shared_ptr<WebRequest> req = _active[i];
        if (!req->_overLimit) {
            ++i;
            continue;
        }
        req->_body.clear();
        req->Finish(WebResult::DataProcessingError, 0,
                    "Response body exceeds the limit of " + std::to_string(_settings.MaxBodyBytes) + " bytes");
        Detach(req.get());
    }
}

}  // namespace engine::web
