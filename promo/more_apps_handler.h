// The more-apps page: a scrolling list with one entry per promoted app (icon, name, a
// button to its store page), filled from the built-in entries first and then from the
// cached or downloaded descriptor; the button leading to the list shows once it has one.
#pragma once
#include "engine/ui/widgets.h"
#include "promo/more_apps_list.h"
#include "promo/promo_handler.h"
#include "promo/utils.h"

class MoreAppsHandler : public promo::PromoHandler<MoreAppsHandler, MoreAppsDescriptor, Utils> {
public:
    static void reflect(engine::TypeBuilder<MoreAppsHandler> t);

    static constexpr std::string_view LOG_PREFIX = "MoreAppsPage: ";

    engine::Ref<engine::Button> _moreAppsBtn;

    MoreAppsHandler() { bundleIdentifier = "com.pickup.trucks"; }

    void start() override;

    void loadStaticItems();
    engine::Routine updateMoreAppsPage(std::string responseJson) {
        return acceptDescriptor(std::move(responseJson));
    }
    engine::Routine updateUI(bool forceReplace);

    // The accepting routine under the class's own name.
    engine::Routine acceptDownloaded(std::string responseJson) {
        return updateMoreAppsPage(std::move(responseJson));
    }

private:
    void showMoreAppsButton(bool on);
};
