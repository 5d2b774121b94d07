// The promotion descriptor in memory: the apps it lists, its version and its entry count,
// and the record the more-apps list is filled from.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/texture.h"

// One promoted app. A field missing from the descriptor reads as empty text.
struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;
    bool operator==(const AppItem&) const = default;
};

// Shared shape of the handlers' descriptors.
struct PromoDescriptor {
    int AppsCount = 0;
    int Version = 0;
    std::vector<AppItem> Items;
};

struct MoreAppsDescriptor : PromoDescriptor {};
struct CrossPromoDescriptor : PromoDescriptor {};

// What the list shows for one app.
struct ItemContainer {
    std::shared_ptr<engine::Texture> sprite;
    std::string appName;
    std::function<void()> btnAction;
};
