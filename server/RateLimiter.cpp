/*
 * Keeps one token bucket per key behind a mutex and brings a bucket up to date only when it is
 * looked at, so no timer is needed. Allow refills and then spends, RetryAfterSeconds refills and
 * measures the shortfall, and Prune runs when a new key meets a full table.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(int perMinute, std::size_t maxKeys)
    : capacity_(std::max(0, perMinute)), perMs_(std::max(0, perMinute) / 60000.0), maxKeys_(std::max<std::size_t>(1, maxKeys)) {}

void RateLimiter::Refill(Bucket& bucket, std::int64_t nowMs) const {
    // A clock that steps back must not mint tokens or drain them.
    std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - bucket.updatedMs);
    // At 30 a minute perMs_ is 0.0005, so 2000 ms earn one token, and the bucket never holds more
    // than 30.
    bucket.tokens = std::min(capacity_, bucket.tokens + elapsed * perMs_);
    bucket.updatedMs = std::max(bucket.updatedMs, nowMs);
}

void RateLimiter::Prune(std::int64_t nowMs) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        Refill(it->second, nowMs);
        it = it->second.tokens >= capacity_ ? buckets_.erase(it) : std::next(it);
    }
    if (buckets_.size() >= maxKeys_) buckets_.clear();
}

bool RateLimiter::Allow(const std::string& key, std::int64_t nowMs) {
    if (capacity_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) Prune(nowMs);
        it = buckets_.emplace(key, Bucket{capacity_, nowMs}).first;
    }
    Refill(it->second, nowMs);
    if (it->second.tokens < 1) return false;
    it->second.tokens -= 1;
    return true;
}

int RateLimiter::RetryAfterSeconds(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end() || perMs_ <= 0) return 1;
    Refill(it->second, nowMs);
    double missing = std::max(0.0, 1 - it->second.tokens);
    // With 0.25 tokens at that rate, 0.75 / 0.0005 is 1500 ms, rounded up to 2 seconds.
    return std::max(1, static_cast<int>(std::ceil(missing / perMs_ / 1000)));
}

std::size_t RateLimiter::KeyCount() {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace server
