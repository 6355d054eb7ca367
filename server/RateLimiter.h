#pragma once
// Token buckets by key (an address, a device id): each key may spend
// `perMinute` requests at once and earns them back at that rate. The caller
// passes the time, so tests drive it without waiting. Memory is bounded: when
// the table is full, keys whose bucket has refilled are forgotten first, and
// if that is not enough the table starts over (everyone gets a fresh bucket
// rather than new keys being refused).
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    // perMinute 0 turns the limit off.
    explicit RateLimiter(int perMinute, std::size_t maxKeys = 100000);

    // Takes one token from `key`'s bucket; false when it has none left.
    bool Allow(const std::string& key, std::int64_t nowMs);
    // Whole seconds until `key` has a token again (at least 1).
    int RetryAfterSeconds(const std::string& key, std::int64_t nowMs);
    std::size_t KeyCount();

private:
    struct Bucket {
        double tokens;
        std::int64_t updatedMs;
    };
    void Refill(Bucket& bucket, std::int64_t nowMs) const;
    void Prune(std::int64_t nowMs);

    double capacity_;
    double perMs_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
