/*
 * Registers the promotion components in a single call; a type left out of the list is not
 * registered here.
 */
#include "promo/register.h"

#include "engine/scenes/registry.h"
#include "promo/more_apps_handler.h"
#include "promo/native_ads_handler.h"
#include "promo/self_cross_promotion_handler.h"

void register_promo_types(engine::Registry& registry) {
    registry.add<MoreAppsHandler, NativeAdsHandler, SelfCrossPromotionHandler, ItemLoader, ItemView, MoreAppsScrollController>();
}
