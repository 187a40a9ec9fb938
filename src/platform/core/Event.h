#pragma once
// A multicast event. Subscribers run in subscription order; subscribing or unsubscribing
// during Invoke is safe (changes apply to the next Invoke, removals at once).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tt {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Event() = default;
    // A copied component starts with no subscribers: handlers capture their owners.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    /// Adds a handler. `owner` (any stable id, 0 for none) lets UnsubscribeOwner drop all of an owner's.
    Token Subscribe(Handler h, uint64_t owner = 0) {
        Token t = ++nextToken_;
        entries_.push_back({t, owner, std::move(h), true});
        return t;
    }
    /// O(log n): entries stay in token order, so a token is found by binary search.
    void Unsubscribe(Token t) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), t,
                                   [](const Entry& e, Token tok) { return e.token < tok; });
        if (it == entries_.end() || it->token != t || !it->live) return;
        it->live = false;
        ++dead_;
        Compact();
    }
    void UnsubscribeOwner(uint64_t owner) {
        if (owner == 0) return;
        for (auto& e : entries_)
            if (e.owner == owner && e.live) {
                e.live = false;
                ++dead_;
            }
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.live = false;
        dead_ = entries_.size();
        Compact();
    }
    void Invoke(Args... args) {
        ++depth_;
        size_t n = entries_.size();
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            if (!entries_[i].live) continue;
            // Copy: the handler may unsubscribe itself.
            Handler h = entries_[i].handler;
            h(args...);
        }
        --depth_;
        Compact();
    }
    size_t Count() const { return entries_.size() - dead_; }

private:
    struct Entry {
        Token token;
        uint64_t owner;
        Handler handler;
        bool live;
    };
    void Compact() {
        // Removal is amortised: thousands of soldiers leaving one event must not cost n^2.
        if (depth_ > 0 || dead_ * 2 < entries_.size()) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
        dead_ = 0;
    }
    std::vector<Entry> entries_;
    size_t dead_ = 0;
    Token nextToken_ = 0;
    int depth_ = 0;
};

}  // namespace tt
