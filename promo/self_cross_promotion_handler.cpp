/*
 * Exposes the window to scene data: the fields its base reflects, then its own OkBtn.
 */
#include "promo/self_cross_promotion_handler.h"

#include "engine/scenes/registry.h"

void SelfCrossPromotionHandler::reflect(engine::TypeBuilder<SelfCrossPromotionHandler> t) {
    t.name("SelfCrossPromotionHandler");
    reflect_fields(t);
    t.field("OkBtn", &SelfCrossPromotionHandler::OkBtn);
}
