// Shows the ads SDK's visible state in the engine's overlay: the shown full-screen ad as an
// opaque card with a close button, the visible banners as boxes of their size at their
// position, and the consent form as a small modal. Rebuilt at every frame's end from
// AdsSdk::visible_state(), so the window draws (and hit-tests) what the SDK shows now; a
// headless run fills the same items for tests. The strips that banners at the top and bottom
// edges take become the UI's safe-area insets, so no canvas lays out under them.
//
// The game adds it once, after or before install_ads_sdk:  install_ads_overlay(engine);
#pragma once
#include <string>

#include "engine/core/engine.h"
#include "engine/core/overlay.h"
#include "engine/ui/canvas.h"
#include "kits/ads_sdk/ads_sdk.h"

// The overlay layer the ads fill; above other layers of a lower order.
inline constexpr const char* ads_overlay_layer = "ads";
inline constexpr int ads_overlay_order = 1000;

// Item ids, for the tests and anyone who wants to find a box: "ads.full_screen" with its child
// "ads.full_screen.close"; "ads.banner.<unit>@<position>"; "ads.consent" (the dimmed backdrop)
// with "ads.consent.panel", its text and "ads.consent.accept".
std::string ads_banner_item_id(const ads_sdk::VisibleBanner& banner);

// The overlay items for `state`; the actions call into `sdk`, which must outlive them.
std::vector<engine::OverlayItem> ads_overlay_items(const ads_sdk::VisibleState& state, ads_sdk::AdsSdk& sdk);

// The strips the visible banners at the top and bottom edges take, as placed on `overlay` (inside
// the device's safe area), as safe-area insets from the screen's edges. Banners in a corner or
// the centre inset nothing: the scenes leave room for them beside their panels.
engine::EdgeInsets banner_insets(const ads_sdk::VisibleState& state, const engine::Overlay& overlay);

class AdsOverlay : public engine::System {
public:
    // Uses the engine's AdsSdkService when there is one; without it the layer stays empty.
    void frame_end(engine::Engine& engine) override;
};

// Adds the AdsOverlay system to `engine` once; later calls return the same one.
AdsOverlay& install_ads_overlay(engine::Engine& engine);
