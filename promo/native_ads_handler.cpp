/*
 * Registers the promotion tile's scene name and its shared handler fields.
 */
#include "promo/native_ads_handler.h"

#include "engine/scenes/registry.h"

void NativeAdsHandler::reflect(engine::TypeBuilder<NativeAdsHandler> t) {
    t.name("NativeAdsHandler");
    reflect_fields(t);
}
