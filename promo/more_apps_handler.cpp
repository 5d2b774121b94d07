/*
 * Fills the more-apps list in two stages: built-in entries at start, then those of the cached or
 * downloaded descriptor, which replace them once a first icon is on disk. Both stages leave out
 * the app whose id equals bundleIdentifier, and both show the button only if the list holds an
 * entry.
 */
#include "engine/scenes/registry.h"
#include "promo/more_apps_handler.h"

void MoreAppsHandler::reflect(engine::TypeBuilder<MoreAppsHandler> t) {
    t.name("MoreAppsHandler");
    reflect_fields(t);
    t.field("_moreAppsBtn", &MoreAppsHandler::_moreAppsBtn);
}

void MoreAppsHandler::start() {
    // Hidden first, because the later steps only ever turn the button on.
    showMoreAppsButton(false);
    loadStaticItems();
    startFromCache();
}

void MoreAppsHandler::showMoreAppsButton(bool on) {
    if (engine::Button* b = _moreAppsBtn.get()) b->object().set_active(on);
}

void MoreAppsHandler::loadStaticItems() {
    ItemLoader* loader = get_component<ItemLoader>();
    if (loader == nullptr) return;
    auto* list = get_component<MoreAppsScrollController>();
    if (list == nullptr) {
        error("no MoreAppsScrollController beside the handler");
        return;
    }
    for (const ItemElement& e : loader->AndroidApps) {
        if (e.AppId == bundleIdentifier) continue;
        list->AddItem(ItemContainer{e.AppIcon, e.AppName, getBtnAction(e.AppId)});
    }
    if (list->ItemCount() > 0) showMoreAppsButton(true);
    // The delayed call holds a reference instead of the raw pointer, so a loader destroyed in the
    // meantime is simply skipped.
    engine::Ref<ItemLoader> gone(loader);
    invoke("DestroyItemLoader", 0.1f, [this, gone] {
        if (ItemLoader* l = gone.get()) engine().destroy(l);
    });
}

engine::Routine MoreAppsHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        error("desciptor is NULL");
        co_return;
    }
    // A copy: a newer descriptor may replace _currentDesc while icons download.
    const MoreAppsDescriptor desc = *_currentDesc;
    const Utils f = files();
    auto* list = get_component<MoreAppsScrollController>();
    if (list == nullptr) {
        error("no MoreAppsScrollController beside the handler");
        co_return;
    }
    bool listEmpty = false;
    for (int i = 0; i < desc.AppsCount; ++i) {
        if (!(engine::net::file_exists(f.GetImagePath(i)) && !forceReplace)) {
            bool ok = false;
            co_await fetchIcon(i, &ok);
            if (!ok) {
                error("Failded to load image");
                continue;
            }
        }
        // Clearing waits for the first icon that is ready, so when every download fails the
        // entries already shown stay.
        if (!listEmpty) {
            list->ClearList();
            listEmpty = true;
        }
        const AppItem& item = desc.Items[i];
        if (item.Id != bundleIdentifier) {
            list->AddItem(ItemContainer{f.GetSprite(i), item.AppTitle, getBtnAction(item.Id)});
        }
    }
    if (list->ItemCount() > 0) showMoreAppsButton(true);
    // A refresh from the cache starts the check; after a first download the flag is already set,
    // so no second one follows.
    if (!forceReplace && !_updatesChecked) checkForUpdates();
}
