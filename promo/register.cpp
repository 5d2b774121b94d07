/*
 * Registers the promotion components and their fields under fixed string names, and supplies the
 * assets folder that the handler template needs to expand addresses. The three handlers first
 * receive their shared settings through one helper, then their own widget references.
 */
#include "promo/register.h"

#include "engine/media/asset_codecs.h"
#include "engine/media/assets.h"
#include "engine/scenes/registry.h"
#include "promo/more_apps_handler.h"
#include "promo/native_ads_handler.h"
#include "promo/self_cross_promotion_handler.h"

namespace promo {

std::string assets_dir_of(engine::Engine& engine) { return engine::Assets::of(engine).root(); }

}  // namespace promo

namespace {

// PromoHandler takes the handler class as a template argument, so its instantiations have no
// common base that declares these fields. The member pointers are therefore taken through each
// concrete T.
template <class T>
void add_handler_fields(engine::TypeBuilder<T> b) {
    b.field("logOn", &T::logOn)
        .field("configFileUrl", &T::configFileUrl)
        .field("bundleIdentifier", &T::bundleIdentifier)
        .field("storeDetailsUrl", &T::storeDetailsUrl);
}

}  // namespace

void register_promo_types(engine::Registry& registry) {
    // The builder is kept in a variable because the shared fields are added through a copy of it
    // before the class's own field follows.
    auto more = registry.add<MoreAppsHandler>("MoreAppsHandler");
    add_handler_fields(more);
    more.field("_moreAppsBtn", &MoreAppsHandler::_moreAppsBtn);

    auto native = registry.add<NativeAdsHandler>("NativeAdsHandler");
    add_handler_fields(native);
    native.field("PromoImage", &NativeAdsHandler::PromoImage).field("PlayBtn", &NativeAdsHandler::PlayBtn);

    auto cross = registry.add<SelfCrossPromotionHandler>("SelfCrossPromotionHandler");
    add_handler_fields(cross);
    cross.field("PromoImage", &SelfCrossPromotionHandler::PromoImage)
        .field("PlayBtn", &SelfCrossPromotionHandler::PlayBtn)
        .field("OkBtn", &SelfCrossPromotionHandler::OkBtn);

    registry.add<ItemLoader>("ItemLoader")
        .field("AndroidApps", &ItemLoader::AndroidApps)
        .field("IosApps", &ItemLoader::IosApps);
    registry.add<ItemView>("ItemView")
        .field("icon", &ItemView::icon)
        .field("appName", &ItemView::appName)
        .field("btn", &ItemView::btn);
    registry.add<MoreAppsScrollController>("MoreAppsScrollController")
        .field("_itemPrefab", &MoreAppsScrollController::_itemPrefab)
        .field("_fitter", &MoreAppsScrollController::_fitter)
        .field("_spacing", &MoreAppsScrollController::_spacing);
}
