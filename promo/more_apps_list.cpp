/*
 * Builds the visible list of promoted apps by making one entry from the template per item and
 * placing it under the container by a running count. That count alone decides where the next entry
 * goes, so adding and clearing must keep it in step with the entries. The reflect functions tie
 * the scene data's field names to the members.
 */
#include "promo/more_apps_list.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"
#include "engine/ui/rect_transform.h"

void ItemElement::reflect(engine::FieldTable<ItemElement>& t) {
    t.field("AppIcon", &ItemElement::AppIcon).field("AppName", &ItemElement::AppName).field("AppId", &ItemElement::AppId);
}

void MoreAppsScrollController::reflect(engine::TypeBuilder<MoreAppsScrollController> t) {
    t.name("MoreAppsScrollController")
        .field("_itemPrefab", &MoreAppsScrollController::_itemPrefab)
        .field("_fitter", &MoreAppsScrollController::_fitter)
        .field("_spacing", &MoreAppsScrollController::_spacing);
}

// Adds one entry at the bottom of the list; without a container, or when the template cannot be
// used, the list and its count stay as they were.
void MoreAppsScrollController::AddItem(const ItemContainer& itemData) {
    engine::Object* fitter = _fitter.get();
    if (fitter == nullptr) {
        engine::log_error("MoreAppsScrollController: no container for the list");
        return;
    }
    engine::Object* entry = engine().instantiate(_itemPrefab.name, fitter);
    if (entry == nullptr) return;  // the engine has written why
    ItemView* view = entry->get_component<ItemView>();
    if (view == nullptr) {
        engine::log_error("MoreAppsScrollController: template " + _itemPrefab.name + " has no ItemView");
        // The entry already sits under the container, so it has to be removed here or it would
        // remain as an uncounted blank.
        engine().destroy(entry);
        return;
    }
    if (engine::Button* b = view->btn.get()) b->on_click.add_listener(itemData.btnAction);
    if (engine::Text* t = view->appName.get()) t->text = itemData.appName;
    if (engine::Image* i = view->icon.get()) i->sprite = itemData.sprite;
    entry->set_parent(fitter, false);
    entry->set_local_scale(engine::Vec3::one());
    // The container stacks its entries from the top, one below the other.
    if (auto* rect = entry->get_component<engine::RectTransform>()) {
        // With a height of 100 and a spacing of 10 the step is 110, so the third entry (count 2)
        // lands at y = -220.
        const float step = rect->size_delta.y + _spacing;
        rect->anchored_position = {rect->anchored_position.x, -step * static_cast<float>(_itemCount)};
    }
    // Counted only after success, so a failed entry leaves no gap in the stack.
    _itemCount = _itemCount + 1;
}

void MoreAppsScrollController::ClearList() {
    // Resetting the count makes the next added entry start at the top again.
    _itemCount = 0;
    engine::Object* fitter = _fitter.get();
    if (fitter == nullptr) return;
    for (engine::Object* child : fitter->children()) engine().destroy(child);
}

void ItemLoader::reflect(engine::TypeBuilder<ItemLoader> t) {
    t.name("ItemLoader")
        .field("AndroidApps", &ItemLoader::AndroidApps)
        .field("IosApps", &ItemLoader::IosApps);
}

void ItemView::reflect(engine::TypeBuilder<ItemView> t) {
    t.name("ItemView")
        .field("icon", &ItemView::icon)
        .field("appName", &ItemView::appName)
        .field("btn", &ItemView::btn);
}
