// The cross-promotion window: one promoted app drawn at random when the window starts; its
// play and OK buttons both open that app's store page.
#pragma once
#include "promo/promo_tile.h"
#include "promo/utils.h"

class SelfCrossPromotionHandler : public promo::PromoTile<SelfCrossPromotionHandler, SelfCrossPromoUtils> {
public:
    static void reflect(engine::TypeBuilder<SelfCrossPromotionHandler> t);

    static constexpr std::string_view LOG_PREFIX = "SelfCrossPromo: ";

    engine::Ref<engine::Button> OkBtn;

    SelfCrossPromotionHandler() { bundleIdentifier = "com.pickup.trucks"; }

    void start() override { startFromCache(); }

    engine::Routine updateMoreAppsPage(std::string responseJson) {
        return acceptDescriptor(std::move(responseJson));
    }
    engine::Routine acceptDownloaded(std::string responseJson) {
        return updateMoreAppsPage(std::move(responseJson));
    }
    void setOtherActions() { setAction(OkBtn.get(), okListener_); }

private:
    int okListener_ = 0;
};
