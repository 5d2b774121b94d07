// The coin balance ("TotalCoins"). Every writer changes it through here, so it saturates at
// the largest balance the saved integer holds and never goes below 0.
#pragma once
#include <algorithm>
#include <climits>

#include "game/flow/prefs_keys.h"

namespace coins {

// `balance` plus `change` (negative to spend), kept within 0 ... INT_MAX.
constexpr int sum(long long balance, long long change) {
    return static_cast<int>(std::clamp(balance + change, 0LL, static_cast<long long>(INT_MAX)));
}

// Adds `amount` coins to the saved balance.
inline void add(engine::Prefs& p, long long amount) { keys::TotalCoins.set(p, sum(keys::TotalCoins.get(p), amount)); }

// Takes `price` from the saved balance when it covers the price; false, changing nothing, when not.
inline bool spend(engine::Prefs& p, int price) {
    const int balance = keys::TotalCoins.get(p);
    if (balance < price) return false;
    keys::TotalCoins.set(p, sum(balance, -static_cast<long long>(price)));
    return true;
}

}  // namespace coins
