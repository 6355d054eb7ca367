#pragma once
// A small multicast callback. Listeners are added with a token and removed by
// it; raising an event with no listeners does nothing. Listeners added or
// removed while the event is being raised take effect from the next raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    EventToken Add(Listener listener) {
        EventToken token = ++lastToken_;
        listeners_.push_back({token, std::move(listener)});
        return token;
    }

    bool Remove(EventToken token) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->token == token) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        // Copy so a listener may add or remove listeners safely.
        auto snapshot = listeners_;
        for (auto& entry : snapshot) entry.listener(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    bool HasListeners() const { return !listeners_.empty(); }
    std::size_t ListenerCount() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }

private:
    struct Entry {
        EventToken token;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    EventToken lastToken_ = 0;
};

}  // namespace engine
