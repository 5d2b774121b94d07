// The more-apps list: its built-in entries (ItemLoader), the list itself
// (MoreAppsScrollController) and the view of one entry made from the entry template (ItemView).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/media/texture.h"
#include "engine/scenes/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "promo/app_item.h"

struct ItemElement {
    std::shared_ptr<engine::Texture> AppIcon;
    std::string AppName;
    std::string AppId;

    static void reflect(engine::FieldTable<ItemElement>& t);
};

// Built-in entries from the scene data, shown until a descriptor is available.
class ItemLoader : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ItemLoader> t);

    std::vector<ItemElement> AndroidApps;
    std::vector<ItemElement> IosApps;  // another platform's entries; not read
};

class ItemView : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ItemView> t);

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> appName;
    engine::Ref<engine::Button> btn;
};

class MoreAppsScrollController : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<MoreAppsScrollController> t);

    engine::TemplateRef _itemPrefab;  // carries an ItemView
    engine::Ref<engine::Object> _fitter;
    // Gap between entries stacked top-down under the container (canvas units).
    float _spacing = 10;
    int _itemCount = 0;

    int ItemCount() const { return _itemCount; }
    void AddItem(const ItemContainer& itemData);
    void ClearList();
};
