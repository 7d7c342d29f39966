#pragma once
// A multicast event: handlers run in the order they were added. Handlers may add or
// remove handlers while the event runs; those changes apply from the next invocation.
// Serves both for code events and for callback lists bound in scene data.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns a token for Remove.
    int Add(Handler h) {
        int id = _nextId++;
        Detach();
        _handlers->push_back({id, std::move(h)});
        return id;
    }
    void Remove(int token) {
        auto copy = std::make_shared<std::vector<Entry>>(*_handlers);
        std::erase_if(*copy, [token](const Entry& e) { return e.id == token; });
        _handlers = std::move(copy);
    }
    // Leaves exactly one handler (or none for an empty function).
    void Reset(Handler h = nullptr) {
        _handlers = std::make_shared<std::vector<Entry>>();
        if (h) Add(std::move(h));
    }
    void Clear() { Reset(); }
    int Count() const { return static_cast<int>(_handlers->size()); }
    bool Empty() const { return _handlers->empty(); }

    void Invoke(Args... args) const {
        auto snapshot = _handlers;  // stable under changes made by handlers
        for (auto& e : *snapshot)
            if (e.fn) e.fn(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }
    Event& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    void Detach() {
        if (_handlers.use_count() > 1) _handlers = std::make_shared<std::vector<Entry>>(*_handlers);
    }
    std::shared_ptr<std::vector<Entry>> _handlers = std::make_shared<std::vector<Entry>>();
    int _nextId = 1;

public:
    Event() = default;
    Event(const Event& o) : _handlers(std::make_shared<std::vector<Entry>>(*o._handlers)), _nextId(o._nextId) {}
    // Safe on self-assignment: the copy is made before the old list is let go.
    Event& operator=(const Event& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        _handlers = std::make_shared<std::vector<Entry>>(*o._handlers);
        _nextId = o._nextId;
        return *this;
    }
};

}  // namespace engine
