/*
 * Draws what the ads SDK currently shows as items of the engine's overlay. On each frame_end the
 * SDK's visible state is read afresh and turned into banners, a full-screen card and a consent
 * form, which replace the ads layer. Taps travel the other way: the items' callbacks call the SDK
 * or the banner view, and the result appears when the state is next read. Top and bottom banners
 * are then measured in the overlay and reported to the UI system as safe-area insets.
 */
#include "ads/ads_overlay.h"

#include <algorithm>
#include <memory>

#include "ads/ads_sdk_service.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::Color;
using engine::OverlayItem;
using engine::OverlayPlacement;
using engine::Vec2;

constexpr Color card_colour{0.10f, 0.11f, 0.13f, 1};
constexpr Color card_text{0.95f, 0.95f, 0.95f, 1};
constexpr Color close_colour{0.85f, 0.85f, 0.87f, 1};
constexpr Color banner_colour{0.97f, 0.97f, 0.93f, 1};
constexpr Color banner_frame{0.45f, 0.45f, 0.48f, 1};
constexpr Color ink{0.12f, 0.12f, 0.14f, 1};
// Alpha 0.55 leaves the game visible behind the consent panel, unlike the opaque full-screen card.
constexpr Color backdrop{0, 0, 0, 0.55f};
constexpr Color accept_colour{0.16f, 0.45f, 0.85f, 1};

// The screen point a banner is pinned at; its own matching corner (or centre) sits there.
Vec2 anchor_of(ads_sdk::AdPosition p) {
    using P = ads_sdk::AdPosition;
    // Coordinates are fractions of the screen with y pointing up, so 1 is the top edge and 0 the
    // bottom.
    switch (p) {
        case P::top: return {0.5f, 1};
        case P::bottom: return {0.5f, 0};
        case P::top_left: return {0, 1};
        case P::top_right: return {1, 1};
        case P::bottom_left: return {0, 0};
        case P::bottom_right: return {1, 0};
        case P::center: return {0.5f, 0.5f};
    }
    // Reached only by a value outside the enum, which is then placed like `top`.
    return {0.5f, 1};
}

std::string size_name(const ads_sdk::AdSize& s) {
    return std::string(ads_sdk::to_string(s.kind)) + " " + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The whole card counts as a click on the ad, while the X button and a dismiss both close it. The
// callbacks hold `sdk` by reference, so the items must not outlive it.
OverlayItem full_screen_card(const ads_sdk::VisibleFullScreen& ad, ads_sdk::AdsSdk& sdk) {
    OverlayItem card;
    card.id = "ads.full_screen";
    card.place = OverlayPlacement::fill();
    card.fill = card_colour;
    card.text = ad.label;
    card.text_color = card_text;
    card.font_size = 44;
    card.modal = true;
    card.on_click = [&sdk] { sdk.click_full_screen(); };
    card.on_dismiss = [&sdk] { sdk.close_full_screen(); };

    OverlayItem close;
    close.id = "ads.full_screen.close";
    close.place = OverlayPlacement::at({1, 1}, {72, 72}, {-20, -20});
    close.safe_area = true;  // a finger must reach it beside a notch
    close.fill = close_colour;
    close.text = "X";
    close.text_color = ink;
    close.font_size = 36;
    close.on_click = [&sdk] { sdk.close_full_screen(); };
    card.children.push_back(std::move(close));
    return card;
}

// A banner that has not loaded yet is an empty frame with no click action; it still gets its full
// size and so still counts in banner_insets.
OverlayItem banner_box(const ads_sdk::VisibleBanner& b) {
    OverlayItem box;
    box.id = ads_banner_item_id(b);
    Vec2 at = anchor_of(b.position);
    // dp are reference units: the SDK's screen is as wide in dp as the overlay's reference.
    box.place = OverlayPlacement::at(at, {static_cast<float>(std::max(b.size.width, 1)),
                                          static_cast<float>(std::max(b.size.height, 1))});
    box.border = banner_frame;
    box.border_width = 2;
    box.safe_area = true;
    if (b.loaded) {
        box.fill = banner_colour;
        box.text = "Test Ad: " + size_name(b.size);
        box.text_color = ink;
        // Text follows the banner's height within limits: height 50 gives 18, height 250 would
        // give 90 and is held to 28.
        box.font_size = std::clamp(static_cast<float>(b.size.height) * 0.36f, 12.0f, 28.0f);
        // The view is held weakly, so the item does not keep a destroyed banner alive and a late
        // click does nothing.
        box.on_click = [view = b.view] {
            if (auto banner = view.lock()) banner->click();
        };
    }
    return box;
}

// Dismissing the form and pressing Continue make the same call, so neither way out records a
// different choice here.
OverlayItem consent_form(ads_sdk::AdsSdk& sdk) {
    OverlayItem dim;
    dim.id = "ads.consent";
    dim.place = OverlayPlacement::fill();
    dim.fill = backdrop;
    dim.modal = true;
    dim.on_dismiss = [&sdk] { sdk.consent().dismiss_form(); };  // its one button: Continue

    OverlayItem panel;
    panel.id = "ads.consent.panel";
    panel.place = OverlayPlacement::at({0.5f, 0.5f}, {560, 280});
    panel.safe_area = true;
    panel.fill = Color::white();
    panel.border = banner_frame;

    OverlayItem text;
    text.id = "ads.consent.text";
    text.place = {{0, 0.4f}, {1, 1}, {0.5f, 0.5f}, {-48, -24}, {}};
    text.text = "This app and its partners use data from your device to show you ads. "
                "You can change your choice later in the settings.";
    text.text_color = ink;
    text.font_size = 22;

    OverlayItem accept;
    accept.id = "ads.consent.accept";
    accept.place = OverlayPlacement::at({0.5f, 0}, {220, 64}, {0, 28});
    accept.fill = accept_colour;
    accept.text = "Continue";
    accept.font_size = 26;
    accept.on_click = [&sdk] { sdk.consent().dismiss_form(); };

    panel.children.push_back(std::move(text));
    panel.children.push_back(std::move(accept));
    dim.children.push_back(std::move(panel));
    return dim;
}

}  // namespace

// banner_box and banner_insets must build the same id, or the lookup finds no item. The position
// is included so that one unit shown at two places gets two ids.
std::string ads_banner_item_id(const ads_sdk::VisibleBanner& banner) {
    return "ads.banner." + banner.unit + "@" + ads_sdk::to_string(banner.position);
}

std::vector<OverlayItem> ads_overlay_items(const ads_sdk::VisibleState& state, ads_sdk::AdsSdk& sdk) {
    // Banners lie under a full-screen ad, as the platform's ad activity covers the app's views;
    // the consent form comes above everything.
    std::vector<OverlayItem> items;
    for (const auto& b : state.banners) items.push_back(banner_box(b));
    if (state.full_screen) items.push_back(full_screen_card(*state.full_screen, sdk));
    if (state.consent_form) items.push_back(consent_form(sdk));
    return items;
}

// Measures how far banners reach in from the top and bottom edges; corner and centre banners
// reserve nothing. The largest reach on an edge counts, not the sum. With a screen height of 1280
// and a top banner whose lower edge is at 1200, the top inset is 80, including any gap above the
// banner.
engine::EdgeInsets banner_insets(const ads_sdk::VisibleState& state, const engine::Overlay& overlay) {
    engine::EdgeInsets insets;
    for (const auto& b : state.banners) {
        const engine::OverlayItem* item = overlay.find(ads_banner_item_id(b));
        if (!item) continue;
        if (b.position == ads_sdk::AdPosition::top) insets.top = std::max(insets.top, overlay.screen_size().y - item->rect.min.y);
        if (b.position == ads_sdk::AdPosition::bottom) insets.bottom = std::max(insets.bottom, item->rect.max.y);
    }
    return insets;
}

void AdsOverlay::frame_end(engine::Engine& engine) {
    auto& overlay = engine::Overlay::of(engine);
    auto& ui = engine::UiSystem::of(engine);
    // Without the service, both the layer and the insets are cleared; otherwise old items would
    // keep callbacks into the SDK and the UI would keep space for banners that are gone.
    auto* service = engine.system<AdsSdkService>();
    if (!service) {
        overlay.clear_layer(ads_overlay_layer);
        ui.set_safe_area_insets(ads_overlay_layer, {});
        return;
    }
    const ads_sdk::VisibleState state = service->sdk.visible_state();
    // The layer is set before the insets are taken, because banner_insets looks the banners up in
    // the overlay by id.
    overlay.set_layer(ads_overlay_layer, ads_overlay_items(state, service->sdk), ads_overlay_order);
    ui.set_safe_area_insets(ads_overlay_layer, banner_insets(state, overlay));
}

AdsOverlay& install_ads_overlay(engine::Engine& engine) {
    // A repeated call returns the installed system instead of adding a second one; the engine owns
    // it.
    if (auto* o = engine.system<AdsOverlay>()) return *o;
    return *engine.add_system(std::make_unique<AdsOverlay>());
}
