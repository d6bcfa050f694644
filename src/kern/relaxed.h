#pragma once
// A value shared between the UI thread and the audio thread. Every access is a relaxed
// atomic load or store: enough for single values where a block may see old or new settings.
// Copyable, so that the structs holding these can be reset with `x = {}` in tests.
#include <atomic>

template <class T>
class relaxed {
public:
    constexpr relaxed(T v = T{}) noexcept : v_(v) {}
    relaxed(const relaxed& o) noexcept : v_(o.load()) {}
    relaxed& operator=(const relaxed& o) noexcept { store(o.load()); return *this; }
    relaxed& operator=(T v) noexcept { store(v); return *this; }
    operator T() const noexcept { return load(); }
    T load() const noexcept { return v_.load(std::memory_order_relaxed); }
    void store(T v) noexcept { v_.store(v, std::memory_order_relaxed); }
    // For values read under a version count (a design taken whole or not at all).
    T load_acquire() const noexcept { return v_.load(std::memory_order_acquire); }
    void store_release(T v) noexcept { v_.store(v, std::memory_order_release); }

private:
    std::atomic<T> v_;
    static_assert(std::atomic<T>::is_always_lock_free, "shared values must be lock-free");
};
