#pragma once
// One HTTP(S) GET driven by the runtime's WebRequests service. Created through
// WebRequest::Get; a routine keeps the shared pointer and waits with
// co_await req->UntilDone(). The result is read once IsDone() is true.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine::web {

using engine::PredicateAwaiter;
using engine::Until;

enum class WebResult {
    InProgress,
    Success,             // a response with a 1xx-3xx status arrived whole
    ConnectionError,     // no response: refused, unresolved, TLS failure, time-out, aborted
    ProtocolError,       // a response with an HTTP error status (400 and above)
    DataProcessingError  // the body broke the size limit
};

class WebRequests;

class WebRequest {
public:
    // Starts a GET on the current runtime's service. Never null: a request that cannot
    // start is returned already done with a ConnectionError.
    static std::shared_ptr<WebRequest> Get(const std::string& url);

    const std::string& Url() const { return _url; }
    bool IsDone() const { return _result != WebResult::InProgress; }
    // Awaitable in a routine while the request lives (the predicate holds a plain
    // pointer to it).
    PredicateAwaiter UntilDone() const {
        const WebRequest* self = this;
        return Until([self] { return self->IsDone(); });
    }
    WebResult Result() const { return _result; }
    bool Succeeded() const { return _result == WebResult::Success; }
    // HTTP status code, 0 when no response arrived.
    long ResponseCode() const { return _responseCode; }
    // Human-readable failure text, empty on success.
    const std::string& Error() const { return _error; }
    // Response body (also kept for error statuses: servers explain themselves there).
    const std::vector<uint8_t>& Body() const { return _body; }
    std::string BodyText() const { return std::string(_body.begin(), _body.end()); }
    // Hands the body over without a copy (large downloads); Body() is empty afterwards.
    std::vector<uint8_t> TakeBody() { return std::move(_body); }

    // Ends the request now as a ConnectionError "Request aborted".
    void Abort();

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

private:
    friend class WebRequests;
    explicit WebRequest(std::string url) : _url(std::move(url)) {}
    void Finish(WebResult result, long code, std::string error);

    std::string _url;
    WebResult _result = WebResult::InProgress;
    long _responseCode = 0;
    std::string _error;
    std::vector<uint8_t> _body;
    size_t _bodyLimit = 0;
    bool _overLimit = false;
    bool _paused = false;   // over the pump's byte budget; resumed by the next pump
    void* _easy = nullptr;  // CURL* (emscripten_fetch_t* in the browser), owned while in flight
    double _startedAt = 0;  // steady clock, seconds (the browser reports no time-out as such)
    char _errorBuffer[256] = {};
    WebRequests* _owner = nullptr;
};

}  // namespace engine::web
