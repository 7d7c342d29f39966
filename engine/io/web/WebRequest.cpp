/*
 * Starts GETs through the current runtime's WebRequests service and records how a request ended,
 * which is what turns IsDone true.
 */
#include "engine/io/web/WebRequest.h"

#include "engine/core/Runtime.h"
#include "engine/io/web/WebRequests.h"

namespace engine::web {

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        auto req = std::shared_ptr<WebRequest>(new WebRequest(url));
        req->Finish(WebResult::ConnectionError, 0, "No runtime to run the request");
        return req;
    }
    return rt->GetService<WebRequests>().Get(url);
}

WebRequest::~WebRequest() = default;

void WebRequest::Abort() {
    if (IsDone()) return;
    // Detach drops the service's shared pointer, so the caller must hold its own for Finish to
    // write into a live request.
    if (_owner) _owner->Detach(this);
    Finish(WebResult::ConnectionError, 0, "Request aborted");
}

void WebRequest::Finish(WebResult result, long code, std::string error) {
    _result = result;
    _responseCode = code;
    _error = std::move(error);
}

}  // namespace engine::web
