// The promotion tile: one promoted app drawn at random each time the tile is enabled.
#pragma once
#include "promo/promo_tile.h"
#include "promo/utils.h"

class NativeAdsHandler : public promo::PromoTile<NativeAdsHandler, NativeAdsUtils> {
public:
    static void reflect(engine::TypeBuilder<NativeAdsHandler> t);

    static constexpr std::string_view LOG_PREFIX = "NativeAds: ";

    NativeAdsHandler() { bundleIdentifier = "com.pickup.other"; }

    void on_enable() override { startFromCache(); }

    engine::Routine updateNativeAds(std::string responseJson) {
        return acceptDescriptor(std::move(responseJson));
    }
    engine::Routine acceptDownloaded(std::string responseJson) {
        return updateNativeAds(std::move(responseJson));
    }
    void setOtherActions() {}
};
