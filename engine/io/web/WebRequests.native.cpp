/*
 * Runs HTTP(S) GETs on one libcurl multi handle without blocking the frame. Get configures an easy
 * handle and adds it to the multi handle and to _active, whose shared pointers keep requests alive
 * while libcurl holds raw pointers to them. Pump then moves the data: libcurl calls OnBody from
 * inside it to collect the body, and finished transfers are turned into a WebResult and detached.
 * OnBody and Pump share the per-pump byte budget and the _paused and _overLimit flags.
 */
#include "engine/io/web/WebRequests.h"

#include <cctype>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/FrameTrace.h"
#include "engine/core/Log.h"

namespace engine::web {

namespace {
void GlobalInit() {
    // libcurl's global set-up is process-wide, so a second service must not repeat it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

WebSettings& WebRequests::Defaults() {
    static WebSettings defaults;
    return defaults;
}

WebRequests::WebRequests(Runtime& runtime) : _runtime(runtime), _settings(Defaults()) {
    GlobalInit();
    _multi = curl_multi_init();
    _systemId = _runtime.AddSystem(
        Phase::EarlyUpdate, [this] { Pump(); }, -100);
}

WebRequests::~WebRequests() {
    // The system's callback captures this, so it has to go before anything it uses is torn down.
    _runtime.RemoveSystem(_systemId);
    for (auto& req : _active) {
        if (req->_easy) {
            curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(req->_easy));
            curl_easy_cleanup(static_cast<CURL*>(req->_easy));
            req->_easy = nullptr;
        }
        req->_owner = nullptr;
        // Callers may still hold the request after the service is gone; finishing it lets a
        // routine waiting on UntilDone go on.
        req->Finish(WebResult::ConnectionError, 0, "Request aborted");
    }
    _active.clear();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

size_t WebRequests::OnBody(char* data, size_t size, size_t count, void* user) {
    FrameTrace::Scope mark("download body");
    auto* req = static_cast<WebRequest*>(user);
    size_t n = size * count;
    // Tested before the chunk is appended, so the body never passes the limit, though it may reach
    // it: with a limit of 10 and 8 bytes held, a chunk of 2 fits and one of 3 is refused.
    if (req->_body.size() + n > req->_bodyLimit) {
        req->_overLimit = true;
        return 0;  // makes libcurl stop with a write error
    }
    WebRequests* owner = req->_owner;
    if (owner && owner->_settings.BodyBytesPerPump > 0) {
        if (owner->_pumpBytesLeft == 0) {
            req->_paused = true;
            return CURL_WRITEFUNC_PAUSE;  // libcurl keeps this chunk and hands it over again
        }
        // A chunk is taken whole if any budget is left, so a pump can overshoot by part of a
        // chunk. With 10 bytes left and 16,000 arriving, min takes off 10 and leaves 0, where a
        // plain subtraction would wrap to a huge budget.
        owner->_pumpBytesLeft -= std::min(owner->_pumpBytesLeft, n);
    }
    if (req->_body.empty() && req->_body.capacity() == 0 && req->_easy) {
        // One allocation for the announced length instead of doublings that copy a
        // large body again and again (the limit still holds: a longer body is refused).
        curl_off_t length = -1;
        // An unknown length is reported as -1 and one above the limit is ignored; in both cases
        // the body simply grows as chunks arrive.
        if (curl_easy_getinfo(static_cast<CURL*>(req->_easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                CURLE_OK &&
            length > 0 && static_cast<uint64_t>(length) <= req->_bodyLimit)
            req->_body.reserve(static_cast<size_t>(length));
    }
    req->_body.insert(req->_body.end(), data, data + n);
    return n;
}

// Names under the reserved top-level domain "invalid" never resolve; they are refused
// here without a name look-up (the defaults point there when no server is configured).
static std::string ReservedInvalidHost(const std::string& url) {
    std::string host;
    CURLU* u = curl_url();
    char* h = nullptr;
    // A URL that does not parse here, such as one without a scheme, leaves host empty and goes on
    // to libcurl, which decides what to do with it.
    if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) {
        std::string name(h);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        while (!name.empty() && name.back() == '.') name.pop_back();
        // "Shop.INVALID." has become "shop.invalid" by now and matches, while "notinvalid" lacks
        // the dot and does not. The host is returned as written in the URL, for the error text.
        if (name == "invalid" || (name.size() > 8 && name.compare(name.size() - 8, 8, ".invalid") == 0)) host = h;
    }
    curl_free(h);
    curl_url_cleanup(u);
    return host;
}

std::shared_ptr<WebRequest> WebRequests::Get(const std::string& url) {
    auto req = std::shared_ptr<WebRequest>(new WebRequest(url));
    if (std::string host = ReservedInvalidHost(url); !host.empty()) {
        req->Finish(WebResult::ConnectionError, 0, "Could not resolve host: " + host);
        return req;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        req->Finish(WebResult::ConnectionError, 0, "Couldn't create a transfer");
        return req;
    }
    req->_bodyLimit = _settings.MaxBodyBytes;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Only web addresses: a configured URL must not reach files or other schemes.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(_settings.MaxRedirects));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl reads 0 as no limit, so a tiny positive setting must not round down to it: 0.0005 s
    // gives 0.5, truncated to 0, then raised to 1 ms.
    curl_easy_setopt(
        easy, CURLOPT_TIMEOUT_MS,
        _settings.TimeoutSeconds > 0 ? std::max(1L, static_cast<long>(_settings.TimeoutSeconds * 1000.0)) : 0L);
    // Stops a transfer early when the server announces too long a body; OnBody catches bodies
    // whose length was not announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_settings.MaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequests::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, req.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, req->_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, req.get());
    // The request has no _easy or _owner yet, so on failure the handle must be freed here; no
    // later Detach would do it.
    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        req->Finish(WebResult::ConnectionError, 0, "Couldn't start the transfer");
        return req;
    }
    req->_easy = easy;
    req->_owner = this;
    _active.push_back(req);
    return req;
}

void WebRequests::Detach(WebRequest* req) {
    if (req->_easy) {
        // An easy handle must leave the multi handle before it is cleaned up.
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(req->_easy));
        curl_easy_cleanup(static_cast<CURL*>(req->_easy));
        req->_easy = nullptr;
    }
    req->_owner = nullptr;
    // May release the last reference to req, so nothing here touches it afterwards.
    std::erase_if(_active, [req](const std::shared_ptr<WebRequest>& r) { return r.get() == req; });
}

void WebRequests::Pump() {
    if (_active.empty()) return;
    // Refilled before the resume loop, because curl_easy_pause can call OnBody straight away and
    // that spends from this budget.
    _pumpBytesLeft = _settings.BodyBytesPerPump;
    // Transfers held back by the last pump's budget go on, oldest first; resuming hands
    // the kept chunk over at once. Copied: a finished one may leave _active meanwhile.
    const auto active = _active;
    for (const auto& req : active)
        if (req->_paused && req->_easy) {
            // Cleared before resuming: OnBody may set it again during the call if the budget has
            // run out, and clearing it afterwards would leave the transfer paused for good.
            req->_paused = false;
            curl_easy_pause(static_cast<CURL*>(req->_easy), CURLPAUSE_CONT);
        }
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(_multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(_multi), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        WebRequest* req = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&req));
        if (!req) continue;
        // Copied out now, since the message is no longer valid once Detach removes the handle.
        CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Keep the request alive while it is finished and detached.
        std::shared_ptr<WebRequest> keep;
        for (auto& r : _active)
            if (r.get() == req) keep = r;
        // Comes before the general failure case: the 0 returned by OnBody surfaces as a write
        // error, which would otherwise be reported as a ConnectionError.
        if (req->_overLimit || code == CURLE_FILESIZE_EXCEEDED) {
            req->_body.clear();
            req->Finish(WebResult::DataProcessingError, status,
                        "Response body exceeds the limit of " + std::to_string(_settings.MaxBodyBytes) + " bytes");
        } else if (code != CURLE_OK) {
            // The buffer holds the more specific text when libcurl wrote one; otherwise the
            // generic text for the code is used.
            std::string text = req->_errorBuffer[0] ? req->_errorBuffer : curl_easy_strerror(code);
            req->Finish(WebResult::ConnectionError, 0, text);
        } else if (status >= 400) {
            req->Finish(WebResult::ProtocolError, status, "HTTP/1.1 " + std::to_string(status));
        } else {
            req->Finish(WebResult::Success, status, "");
        }
        Detach(req);
    }
}

}  // namespace engine::web
