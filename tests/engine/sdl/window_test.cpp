// Runs in a real window (under Xvfb in the suite): clicks reach the UI through SDL's own
// event queue, a shown ad covers the UI and closes by its button, the sun's shadow falls
// where it should, a see-through shell shows only its nearest surface, frames without clears
// show no trace of the frame before, and the game's --screenshot draws a correct picture of
// the demo scene on OpenGL 3.3 core and on OpenGL ES 3.0.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ads/ads_overlay.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/read_file.h"
#include "engine/media/register.h"
#include "engine/media/terrain.h"
#include "engine/media/texture.h"
#include "engine/render/camera.h"
#include "engine/sdl/desktop_front_end.h"
#include "engine/render/mat4.h"
#include "engine/scenes/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "tests/ads/shown_ads.h"

namespace engine {
namespace {

bool display_expected() { return std::getenv("PICKUP_EXPECT_DISPLAY") != nullptr; }

struct Window : ::testing::Test {
    Engine engine;
    Registry registry;
    std::unique_ptr<JsonSceneLoader> loader;

    // A scene of scene-file text with the UI, media and render types.
    bool load(const char* text, const char* name, std::string& error) {
        register_ui_types(registry);
        register_media_types(registry);
        register_render_types(registry);
        engine.set_assets_dir(PICKUP_ASSETS_DIR);
        loader = std::make_unique<JsonSceneLoader>(registry, PICKUP_ASSETS_DIR);
        return loader->load_text(engine, text, name, error);
    }
    // A canvas with a button that changes a label, as the demo scene has.
    bool load_ui(std::string& error) {
        return load(R"({"name": "clicks", "objects": [
          {"name": "Camera", "components": [{"type": "Camera"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Label", "components": [
              {"type": "RectTransform", "anchored_position": [0, 200], "size_delta": [400, 50]},
              {"type": "Text", "text": "Press the button"}]},
            {"name": "Button", "components": [
              {"type": "RectTransform", "anchored_position": [-300, -150], "size_delta": [240, 72]},
              {"type": "Image", "sprite": "textures/button.png"},
              {"type": "Button", "on_click": [
                {"target": "Canvas/Label#Text", "method": "set_text", "arg": "Button pressed!"}]}]}]}]})",
                    "clicks.json", error);
    }
    // A silent window without vsync; null (a failure under Xvfb) when there is no display.
    static std::unique_ptr<FrontEnd> open_window() {
        DesktopOptions o;
        o.open_audio = false;
        o.vsync = false;
        auto fe = make_desktop_front_end(o);
        if (!fe && display_expected()) ADD_FAILURE() << "no window although the suite runs under Xvfb";
        return fe;
    }
    void frame(FrontEnd& fe) {
        ASSERT_TRUE(fe.begin_frame(engine));
        engine.tick(1.0f / 60);
        fe.end_frame(engine);
    }
    // A screenshot of the next frame, or no texture (a test failure said).
    std::shared_ptr<Texture> shoot(FrontEnd& fe, const char* name) {
        auto dir = std::filesystem::temp_directory_path() / ("pickup_" + std::string(name) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string png = (dir / "shot.png").string();
        EXPECT_TRUE(write_screenshot(fe, engine, png));
        auto shot = load_texture(png);
        std::filesystem::remove_all(dir);
        EXPECT_TRUE(shot.texture) << shot.error;
        return shot.texture;
    }
    // The pixel of a 1280x720 shot where a world point lands, seen by the object "Camera"
    // (a 60-degree field of view).
    std::array<int, 3> pixel_at(const Texture& t, Vec3 world) {
        const Mat4 vp = Mat4::perspective(60, 1280.0f / 720, 0.3f, 1000) *
                        Mat4::view(engine.find("Camera")->position(), engine.find("Camera")->rotation());
        const Vec3 ndc = vp.transform_point(world);
        auto x = static_cast<std::size_t>((ndc.x * 0.5f + 0.5f) * static_cast<float>(t.width));
        auto y = static_cast<std::size_t>((0.5f - ndc.y * 0.5f) * static_cast<float>(t.height));
        const auto* p = &t.rgba[(y * static_cast<std::size_t>(t.width) + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    }
    static void push_mouse(Uint32 type, Vec2 window_point) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(window_point.x);
        e.button.y = static_cast<int>(window_point.y);
        SDL_PushEvent(&e);
    }
};

TEST_F(Window, AClickInTheWindowPressesAButton) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load_ui(error)) << error;
    frame(*fe);
    auto* label = engine.find("Canvas/Label")->get_component<Text>();
    ASSERT_EQ(label->text, "Press the button");
    auto corners = engine.find("Canvas/Button")->get_component<RectTransform>()->world_corners();
    Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    Vec2 window_point{centre.x, 720 - centre.y};  // SDL counts from the top

    push_mouse(SDL_MOUSEBUTTONDOWN, {window_point.x + 300, window_point.y});  // beside it: nothing
    push_mouse(SDL_MOUSEBUTTONUP, {window_point.x + 300, window_point.y});
    frame(*fe);
    EXPECT_EQ(label->text, "Press the button");

    push_mouse(SDL_MOUSEBUTTONDOWN, window_point);
    frame(*fe);
    push_mouse(SDL_MOUSEBUTTONUP, window_point);
    frame(*fe);
    EXPECT_EQ(label->text, "Button pressed!");
}

TEST_F(Window, AShownAdCoversTheUiAndItsCloseButtonClosesIt) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load_ui(error)) << error;
    ads_sdk::AdsSdk& sdk = install_ads_sdk(engine, ads_test::still_ads_settings()).sdk;
    install_ads_overlay(engine);
    auto next = [&] { frame(*fe); };
    auto ad = ads_test::load_interstitial(sdk, next);
    ASSERT_TRUE(ad);
    ad->show();
    next();

    auto* label = engine.find("Canvas/Label")->get_component<Text>();
    auto corners = engine.find("Canvas/Button")->get_component<RectTransform>()->world_corners();
    Vec2 button{(corners[0].x + corners[2].x) / 2, 720 - (corners[0].y + corners[2].y) / 2};
    auto click = [&](Vec2 window_point) {
        push_mouse(SDL_MOUSEBUTTONDOWN, window_point);
        next();
        push_mouse(SDL_MOUSEBUTTONUP, window_point);
        next();
    };
    click(button);
    EXPECT_EQ(label->text, "Press the button") << "the click went through the ad to the UI";
    EXPECT_TRUE(sdk.visible_state().full_screen);

    // The picture shows the card and its close button, not the scene or the UI.
    auto dir = std::filesystem::temp_directory_path() / ("pickup_ad_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string png = (dir / "ad.png").string();
    ASSERT_TRUE(write_screenshot(*fe, engine, png));
    auto shot = load_texture(png);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(shot.texture) << shot.error;
    const OverlayItem* close = Overlay::of(engine).find("ads.full_screen.close");
    ASSERT_TRUE(close);
    auto pixel = [&](Vec2 screen) {  // screen pixels from the bottom-left
        const Texture& t = *shot.texture;
        auto x = static_cast<std::size_t>(screen.x), y = static_cast<std::size_t>(t.height - 1 - static_cast<int>(screen.y));
        const auto* p = &t.rgba[(y * static_cast<std::size_t>(t.width) + x) * 4];
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };
    const OverlayItem& card = *Overlay::of(engine).find("ads.full_screen");
    for (Vec2 p : {Vec2{40, 40}, Vec2{button.x, 720 - button.y}, Vec2{1100, 360}}) {
        Color c = pixel(p);
        EXPECT_NEAR(c.r, card.fill.r, 0.02f) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, card.fill.g, 0.02f) << p.x << "," << p.y;
        EXPECT_NEAR(c.b, card.fill.b, 0.02f) << p.x << "," << p.y;
    }
    Color c = pixel(close->rect.min + Vec2{4, 4});
    EXPECT_NEAR(c.r, close->fill.r, 0.02f) << "the close button";

    Vec2 at = close->rect.centre();
    click({at.x, 720 - at.y});
    EXPECT_FALSE(sdk.visible_state().full_screen) << "the close button did not close the ad";
    EXPECT_EQ(Overlay::of(engine).find("ads.full_screen"), nullptr);
    EXPECT_EQ(label->text, "Press the button");
    click(button);
    EXPECT_EQ(label->text, "Button pressed!") << "the UI takes clicks again once the ad is gone";
}

// A box over a white floor with the sun straight above, seen from above: the floor under the
// box is in shadow, the floor beside it is lit, and the sky dome fills what the floor leaves.
TEST_F(Window, TheSunsShadowFallsUnderTheBoxAndTheSkyFillsTheRest) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load(R"({"name": "shadow", "objects": [
      {"name": "Camera", "position": [0, 12, -12], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "ambient": [0.3, 0.3, 0.3, 1]}]},
      {"name": "Sky", "components": [{"type": "Sky", "zenith": [0, 0, 1, 1], "horizon": [0, 0, 1, 1], "fog_distance": 0}]},
      {"name": "Floor", "scale": [0.6, 1, 0.6], "components": [{"type": "MeshRenderer", "mesh": "plane"}]},
      {"name": "Box", "position": [0, 2, 0], "scale": [2, 0.5, 2], "components": [{"type": "MeshRenderer"}]},
      {"name": "Marking", "position": [-2.2, 2, 0], "components": [{"type": "MeshRenderer", "casts_shadows": false}]},
      {"name": "Sheet", "position": [0.5, 0.02, -0.6], "scale": [0.06, 1, 0.06], "components": [{"type": "MeshRenderer", "mesh": "plane", "receives_shadows": false}]}]})",
                     "shadow.json", error))
        << error;
    for (int i = 0; i < 3; ++i) frame(*fe);
    auto shot = shoot(*fe, "shadow");
    ASSERT_TRUE(shot);
    auto brightness = [&](Vec3 world) { return pixel_at(*shot, world); };
    // Just in front of the box's near edge (seen past it), under its far half, and well beside it.
    const auto shade = brightness({0, 0, 0.6f}), lit = brightness({2.4f, 0, 0}), sky = brightness({8, 0, 0});
    const auto under_marking = brightness({-2.2f, 0, 0.3f}), sheet = brightness({0.5f, 0.02f, -0.6f});
    EXPECT_LT(shade[0] + 40, lit[0]) << "no shadow under the box";
    EXPECT_GT(under_marking[0] + 10, lit[0]) << "a renderer that casts no shadow left one";
    EXPECT_GT(sheet[0] + 10, lit[0]) << "a renderer that receives no shadow is shadowed";
    EXPECT_GT(lit[0], 200) << "the lit floor is bright";
    EXPECT_LT(sky[0], 40);
    EXPECT_GT(sky[2], 200) << "the sky dome is not drawn";
}

// A see-through shell (a ghost truck) blends only its nearest surface over what is behind it:
// where two of its parts overlap it is as see-through as where one is. Plain see-through
// parts layer, one over the other.
TEST_F(Window, ASeeThroughShellShowsOnlyItsNearestSurface) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load(R"({"name": "shell", "objects": [
      {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "background": [0, 0, 0, 1], "fog_distance": 0}]},
      {"name": "Sun", "rotation": [20, 10, 0], "components": [{"type": "Light", "ambient": [0.5, 0.5, 0.5, 1]}]},
      {"name": "Wall", "position": [0, 0, 10], "scale": [60, 40, 1], "components": [{"type": "MeshRenderer", "materials": [{"color": [0, 1, 0, 1]}]}]},
      {"name": "ShellNear", "position": [-3, 0, 0], "scale": [2, 2, 0.2], "components": [
        {"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 0.5]}], "see_through_shell": true}]},
      {"name": "ShellFar", "position": [-2, 0, 2], "scale": [2, 2, 0.2], "components": [
        {"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 0.5]}], "see_through_shell": true}]},
      {"name": "PlainNear", "position": [3, 0, 0], "scale": [2, 2, 0.2], "components": [
        {"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 0.5]}]}]},
      {"name": "PlainFar", "position": [2, 0, 2], "scale": [2, 2, 0.2], "components": [
        {"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 0.5]}]}]}]})",
                     "shell.json", error))
        << error;
    for (int i = 0; i < 3; ++i) frame(*fe);
    auto shot = shoot(*fe, "shell");
    ASSERT_TRUE(shot);
    // On the near part's face: where it alone lies before the wall, and where the far part lies behind it.
    const auto shell_one = pixel_at(*shot, {-3.6f, 0, -0.1f}), shell_two = pixel_at(*shot, {-2.4f, 0, -0.1f});
    const auto plain_one = pixel_at(*shot, {3.6f, 0, -0.1f}), plain_two = pixel_at(*shot, {2.4f, 0, -0.1f});
    EXPECT_GT(shell_one[0], 60) << "the shell is drawn";
    EXPECT_GT(shell_one[1], 40) << "the wall shows through the shell";
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shell_two[c], shell_one[c], 3) << "channel " << c << ": the part behind shows through";
    EXPECT_LT(plain_two[1] + 15, plain_one[1]) << "plain see-through parts layer";
}

// Looking at a low sun: its disc is white, and the glow round it fades as the formula says from
// the disc out past the edge of the square its halo is drawn on, with no step anywhere. The sky
// is pure blue, so the red channel is the glow alone.
TEST_F(Window, TheSunsDiscAndGlowFadeSmoothlyIntoTheSky) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load(R"({"name": "sun", "objects": [
      {"name": "Camera", "position": [0, 1, 0], "rotation": [-20, 180, 0], "components": [{"type": "Camera", "fog_distance": 0}]},
      {"name": "Sun", "rotation": [20, 0, 0], "components": [{"type": "Light", "shadows": false}]},
      {"name": "Sky", "components": [{"type": "Sky", "zenith": [0, 0, 1, 1], "horizon": [0, 0, 1, 1], "fog_distance": 0}]}]})",
                     "sun.json", error))
        << error;
    for (int i = 0; i < 3; ++i) frame(*fe);
    auto shot = shoot(*fe, "sun");
    ASSERT_TRUE(shot);
    const float up = 20 * 3.14159265f / 180;
    const Vec3 to_sun{0, std::sin(up), -std::cos(up)}, eye{0, 1, 0};
    const auto disc = pixel_at(*shot, eye + to_sun * 50);
    EXPECT_GT(std::min({disc[0], disc[1], disc[2]}), 235) << "no white disc where the sun is";
    // Round the sky's vertical axis, one degree at a time, out to 44 degrees (the view's edge).
    int last = 256;
    for (int degrees = 4; degrees <= 44; ++degrees) {
        const float a = static_cast<float>(degrees) * 3.14159265f / 180;
        const Vec3 dir{to_sun.z * -std::sin(a), to_sun.y, to_sun.z * std::cos(a)};
        const float s = dot(dir.normalized(), to_sun);
        const float expected = 255 * (0.18f * std::pow(s, 8.0f) + 0.25f * std::pow(s, 32.0f));
        const int red = pixel_at(*shot, eye + dir * 50)[0];
        EXPECT_NEAR(red, expected, 6) << degrees << " degrees from the sun";
        EXPECT_LE(red, last) << "the glow brightens again " << degrees << " degrees from the sun";
        last = red;
    }
}

// The ground takes shadows where they fall under a low sun, away from the casters' feet: on a
// terrain and on a road across it. (Only ground a caster can shade looks the shadow map up.)
TEST_F(Window, ASlantingSunsShadowsFallOnTheTerrainAndTheRoad) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    // The sun shines 50 degrees down towards +z: a box 3 m up throws its shadow 2.5 m further on.
    ASSERT_TRUE(load(R"({"name": "ground shadow", "objects": [
      {"name": "Camera", "position": [0, 20, 2], "rotation": [90, 0, 0], "components": [{"type": "Camera", "fog_distance": 0}]},
      {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light", "ambient": [0.3, 0.3, 0.3, 1]}]},
      {"name": "Ground", "components": [{"type": "Terrain", "size": [60, 60], "resolution": 61}]},
      {"name": "Road", "components": [{"type": "Road", "points": [[-20, 0, 0], [20, 0, 0]], "width": 4, "color": [1, 1, 1, 1]}]},
      {"name": "OverRoad", "position": [-4, 3, -2.5], "scale": [2, 0.5, 2], "components": [{"type": "MeshRenderer"}]},
      {"name": "OverGrass", "position": [4, 3, 5], "scale": [2, 0.5, 2], "components": [{"type": "MeshRenderer"}]}]})",
                     "ground_shadow.json", error))
        << error;
    for (int i = 0; i < 3; ++i) frame(*fe);
    auto shot = shoot(*fe, "ground_shadow");
    ASSERT_TRUE(shot);
    auto sum = [&](Vec3 world) {
        const auto p = pixel_at(*shot, world);
        return p[0] + p[1] + p[2];
    };
    // Seen from straight above, past the boxes' own sides.
    const int road_shade = sum({-4, 0.1f, 0.5f}), road_lit = sum({2, 0.1f, 0.5f});
    const int grass_shade = sum({4, 0, 7.8f}), grass_lit = sum({-4, 0, 7.8f});
    EXPECT_LT(road_shade * 10, road_lit * 7) << "no shadow on the road " << road_shade << " / " << road_lit;
    EXPECT_LT(grass_shade * 10, grass_lit * 7) << "no shadow on the terrain " << grass_shade << " / " << grass_lit;
}

// A spot light shines on the ground, a road and a long box at night; only what its cone
// reaches is drawn with it, so in the cone each of them is brighter than with the lamp off, and
// outside it each is as it was (the long box drawn in pieces, the ground in cells).
TEST_F(Window, ASpotLightsWhatItsConeReachesAndNothingElse) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load(R"({"name": "spot", "objects": [
      {"name": "Camera", "position": [0, 30, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera", "fog_distance": 0}]},
      {"name": "Moon", "rotation": [50, 0, 0], "components": [{"type": "Light", "intensity": 0.2, "shadows": false, "ambient": [0.15, 0.15, 0.15, 1]}]},
      {"name": "Ground", "components": [{"type": "Terrain", "size": [80, 80], "resolution": 9}]},
      {"name": "Road", "components": [{"type": "Road", "points": [[-30, 0, 0], [30, 0, 0]], "width": 4, "color": [1, 1, 1, 1]}]},
      {"name": "Kerb", "position": [2, 0.05, 0], "scale": [1.5, 0.1, 40], "components": [{"type": "MeshRenderer"}]},
      {"name": "Lamp", "position": [0, 6, 0], "rotation": [90, 0, 0],
       "components": [{"type": "Light", "light_type": 2, "spot_angle": 60, "range": 10, "intensity": 3}]}]})",
                     "spot.json", error))
        << error;
    auto sums = [&](const std::vector<Vec3>& points) {
        for (int i = 0; i < 3; ++i) frame(*fe);
        auto shot = shoot(*fe, "spot");
        std::vector<int> out;
        for (Vec3 p : points) {
            const auto c = shot ? pixel_at(*shot, p) : std::array<int, 3>{};
            out.push_back(c[0] + c[1] + c[2]);
        }
        return out;
    };
    // In the cone (3.4 m round the lamp's foot): road, kerb, ground; then the same well outside.
    const std::vector<Vec3> points = {{-1.5f, 0.05f, 0.5f}, {2, 0.1f, 1.5f}, {-1.5f, 0, -2.6f},
                                      {-20, 0.05f, 0.5f}, {2, 0.1f, 15}, {-15, 0, -12}};
    const std::vector<int> lit = sums(points);
    engine.find("Lamp")->get_component<Light>()->set_enabled(false);
    const std::vector<int> dark = sums(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i < 3)
            EXPECT_GT(lit[i], dark[i] + 60) << "point " << i << " in the cone is not lit";
        else
            EXPECT_NEAR(lit[i], dark[i], 3) << "point " << i << " outside the cone changed";
    }
}

// Seen from high above, hilly ground runs from full detail into the coarse chunks beyond 90 m;
// where the two meet (and only there) skirts close the cracks, so the blue behind the ground
// never shows through it.
TEST_F(Window, HillyGroundShowsNoCracksWhereItsDetailChanges) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load(R"({"name": "cracks", "objects": [
      {"name": "Camera", "position": [0, 70, -40], "rotation": [60, 0, 0], "components": [{"type": "Camera", "fog_distance": 0}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "ambient": [0.4, 0.4, 0.4, 1]}]},
      {"name": "Sky", "components": [{"type": "Sky", "zenith": [0, 0, 1, 1], "horizon": [0, 0, 1, 1], "fog_distance": 0}]},
      {"name": "Ground", "components": [{"type": "Terrain", "size": [400, 400], "resolution": 201, "height_scale": 14, "hill_size": 7}]}]})",
                     "cracks.json", error))
        << error;
    for (int i = 0; i < 3; ++i) frame(*fe);
    auto shot = shoot(*fe, "cracks");
    ASSERT_TRUE(shot);
    // The whole view looks down on the ground, from 40 to 120 m away.
    int blue = 0;
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x) {
            const auto* p = &shot->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(shot->width) + static_cast<std::size_t>(x)) * 4];
            blue += p[2] > p[0] + 100 && p[2] > p[1] + 100;
        }
    EXPECT_EQ(blue, 0) << "pixels of the blue behind the ground show through it";
}

// Under a sky dome every pixel is drawn, so frames follow one another without clearing: what
// one frame left, colour or depth, never shows in or hides anything of the next. Each step is
// one frame; the centre of the view must show what is there now.
TEST_F(Window, FramesDrawnWithoutClearingShowOnlyWhatIsThereNow) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load(R"({"name": "no clears", "objects": [
      {"name": "Camera", "components": [{"type": "Camera", "fog_distance": 0}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "shadows": false, "ambient": [0.6, 0.6, 0.6, 1]}]},
      {"name": "Sky", "components": [{"type": "Sky", "zenith": [0, 0, 1, 1], "horizon": [0, 0, 1, 1], "sun_size": 0, "fog_distance": 0}]},
      {"name": "Near", "position": [0, 0, 3], "components": [{"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 1]}]}]},
      {"name": "Far", "position": [0, 0, 20], "scale": [6, 6, 1], "components": [{"type": "MeshRenderer", "materials": [{"color": [0, 1, 0, 1]}]}]}]})",
                     "no_clears.json", error))
        << error;
    Object* const near_box = engine.find("Near");
    Object* const far_box = engine.find("Far");
    ASSERT_TRUE(near_box && far_box);
    enum Seen { near, far, sky };
    // Near then nothing then far tests the sky's depth as the next frame finds it; near then
    // far, each way round, tests the depths of one frame against the frame before's.
    const struct {
        bool near_on, far_on;
        Seen seen;
    } steps[] = {{true, true, near},   {false, false, sky}, {false, true, far}, {true, true, near},
                 {false, true, far},   {false, true, far},  {true, false, near}, {false, false, sky},
                 {true, false, near},  {false, true, far}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        near_box->set_active(steps[i].near_on);
        far_box->set_active(steps[i].far_on);
        auto shot = shoot(*fe, "no_clears");
        ASSERT_TRUE(shot);
        const auto p = pixel_at(*shot, {0, 0, 3});
        const Seen seen = p[0] > 100 && p[1] < 60 ? near : p[1] > 100 && p[0] < 60 ? far : sky;
        EXPECT_EQ(seen, steps[i].seen) << "frame " << i << ": " << p[0] << " " << p[1] << " " << p[2];
        if (seen == sky) {
            EXPECT_GT(p[2], 200) << "frame " << i;
        }
    }
}

// Over a terrain the sky below the horizon stops where the ground is sure to fill the view.
// From above it, near its edge, high over it and from beside it (and over the ground beyond
// its edges, when it goes on), a frame after one that covered the whole view in red shows no
// red: every pixel is ground or sky.
struct View {
    Vec3 position, angles;  // pitch down, yaw
};
void expect_ground_or_sky(Window& w, FrontEnd& fe, Object* camera, Object* curtain, std::initializer_list<View> views) {
    for (const View& v : views) {
        camera->set_position(v.position);
        camera->set_euler_angles(v.angles);
        curtain->set_active(true);
        curtain->set_position(v.position + camera->forward() * 2);
        curtain->set_rotation(camera->rotation());
        ASSERT_TRUE(w.shoot(fe, "ground_fills"));
        curtain->set_active(false);
        auto shot = w.shoot(fe, "ground_fills");
        ASSERT_TRUE(shot);
        int red = 0;
        for (std::size_t p = 0; p + 3 < shot->rgba.size(); p += 4)
            red += shot->rgba[p] > 200 && shot->rgba[p + 1] < 40 && shot->rgba[p + 2] < 40;
        EXPECT_EQ(red, 0) << red << " pixels left from the frame before, seen from " << v.position.x << " " << v.position.y << " "
                          << v.position.z << " looking " << v.angles.x << " " << v.angles.y;
    }
}

constexpr const char* ground_fills_scene = R"({"name": "ground fills", "objects": [
      {"name": "Camera", "components": [{"type": "Camera", "fog_distance": 0, "far_clip": 600}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "shadows": false}]},
      {"name": "Sky", "components": [{"type": "Sky", "zenith": [0, 0, 1, 1], "horizon": [0, 0, 1, 1], "sun_size": 0, "fog_distance": 0}]},
      {"name": "Ground", "components": [{"type": "Terrain", "size": [200, 200], "resolution": 101, "height_scale": 12, "hill_size": 30}]},
      {"name": "Curtain", "scale": [40, 40, 0.1], "components": [{"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 1], "emission": [1, 0, 0, 1]}]}]}]})";

TEST_F(Window, OverTheGroundEveryPixelIsGroundOrSkyFromEveryViewpoint) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load(ground_fills_scene, "ground_fills.json", error)) << error;
    Object* const camera = engine.find("Camera");
    Object* const curtain = engine.find("Curtain");
    ASSERT_TRUE(camera && curtain);
    expect_ground_or_sky(*this, *fe, camera, curtain, {{{0, 20, 0}, {5, 0, 0}},     {{0, 20, 0}, {60, 45, 0}},   {{0, 18, 95}, {15, 0, 0}},
                                      {{90, 16, 90}, {25, 45, 0}}, {{0, 150, 0}, {40, 0, 0}},    {{0, 40, -140}, {20, 0, 0}},
                                      {{-95, 25, 0}, {10, -90, 0}}, {{0, 30, 0}, {89, 0, 0}}});
    // A terrain wider than the far plane reaches, and one that goes on past its edges: over
    // either, the sky below the horizon stops at what the far plane lets the ground fill.
    Terrain* t = engine.find("Ground")->get_component<Terrain>();
    t->size = {1600, 1600};
    t->resolution = 161;
    t->rebuild();
    expect_ground_or_sky(*this, *fe, camera, curtain, {{{0, 20, 0}, {5, 0, 0}}, {{0, 60, 0}, {2, 30, 0}}, {{700, 30, 700}, {3, 45, 0}}});
    t->size = {200, 200};
    t->resolution = 101;
    t->horizon = 2000;
    t->horizon_hills = 60;
    t->rebuild();
    const std::initializer_list<View> ringed = {{{0, 20, 0}, {5, 0, 0}},   {{0, 18, 95}, {8, 0, 0}},   {{0, 25, 160}, {4, 180, 0}},
                                                {{400, 15, 0}, {3, 90, 0}}, {{0, 150, 0}, {40, 0, 0}}, {{0, 30, 0}, {89, 0, 0}}};
    expect_ground_or_sky(*this, *fe, camera, curtain, ringed);
    // In fog, ground wholly past its reach is left to the sky's floor.
    engine.find("Sky")->get_component<Sky>()->fog_distance = 120;
    expect_ground_or_sky(*this, *fe, camera, curtain, ringed);
}

// Past a terrain's edge the ground goes on (its horizon), and low hills stand round the
// horizon, in the colours of the land: the world does not end at the slab's edge.
TEST_F(Window, TheGroundGoesOnPastTheEdgeToHillsOnTheHorizon) {
    auto fe = open_window();
    if (!fe) GTEST_SKIP() << "no display and no xvfb-run";
    std::string error;
    ASSERT_TRUE(load(R"({"name": "horizon", "objects": [
      {"name": "Camera", "position": [0, 2, 95], "components": [{"type": "Camera", "fog_distance": 0}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "shadows": false}]},
      {"name": "Sky", "components": [{"type": "Sky", "zenith": [0, 0, 1, 1], "horizon": [0, 0, 1, 1], "sun_size": 0, "fog_distance": 0}]},
      {"name": "Ground", "components": [{"type": "Terrain", "size": [200, 200], "resolution": 51, "horizon": 1500, "horizon_hills": 60}]}]})",
                     "horizon.json", error))
        << error;
    auto shot = shoot(*fe, "horizon");
    ASSERT_TRUE(shot);
    const auto beyond = pixel_at(*shot, {0, 0, 130});  // 30 m past the edge, on the ground
    EXPECT_GT(beyond[1], beyond[2] + 30) << "ground, not sky: " << beyond[0] << " " << beyond[1] << " " << beyond[2];
    const float rise = std::tan(0.25f * k_deg2rad);  // just above the horizon, straight ahead
    const auto hill = pixel_at(*shot, {0, 2 + 800 * rise, 895});
    EXPECT_GT(hill[1], 12) << "a hill, not sky: " << hill[0] << " " << hill[1] << " " << hill[2];
    const auto sky = pixel_at(*shot, {0, 2 + 800 * std::tan(8 * k_deg2rad), 895});
    EXPECT_LT(sky[1], 5) << "and the sky above";
}

// A rounded, bordered panel and an outlined title, as the menus draw them: the panel's middle,
// border and corners land on the right pixels, and the title baked once into a texture looks
// as it does drawn copy by copy.
TEST_F(Window, RoundedPanelsAndBakedOutlinedTitlesLookAsDrawnDirectly) {
    std::string error;
    ASSERT_TRUE(load(R"({"name": "skin", "objects": [
      {"name": "Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [{"type": "RectTransform", "layout": "stretch"},
          {"type": "Image", "color": [0.1, 0.1, 0.2, 1]}]},
        {"name": "Panel", "components": [{"type": "RectTransform", "anchored_position": [-300, 0], "size_delta": [400, 200]},
          {"type": "Image", "color": [0.2, 0.7, 0.3, 1], "corner_radius": 40, "border_color": [1, 1, 0, 1], "border_width": 4}]},
        {"name": "Title", "components": [{"type": "RectTransform", "anchored_position": [300, 0], "size_delta": [560, 200]},
          {"type": "Text", "text": "PICKUP", "font_size": 80, "bold": true, "color": [1, 0.8, 0.2, 1],
           "outline_color": [0.1, 0.1, 0.4, 1], "outline_width": 5, "shadow_color": [0, 0, 0, 0.5], "shadow_offset": [0, -4]}]}]}]})",
                     "skin.json", error))
        << error;
    auto dir = std::filesystem::temp_directory_path() / ("pickup_skin_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto shot = [&](bool bake) -> std::shared_ptr<Texture> {
        DesktopOptions o;
        o.open_audio = false;
        o.vsync = false;
        o.bake_outlined_text = bake;
        auto fe = make_desktop_front_end(o);
        if (!fe) return nullptr;
        for (int i = 0; i < 2; ++i) frame(*fe);
        const std::string png = (dir / (bake ? "baked.png" : "direct.png")).string();
        if (!write_screenshot(*fe, engine, png)) return nullptr;
        return load_texture(png).texture;
    };
    auto baked = shot(true);
    if (!baked) {
        std::filesystem::remove_all(dir);
        if (display_expected()) FAIL() << "no window or no screenshot although the suite runs under Xvfb";
        GTEST_SKIP() << "no display and no xvfb-run";
    }
    auto direct = shot(false);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(direct);
    ASSERT_EQ(baked->width, 1280);
    ASSERT_EQ(baked->height, 720);
    // Screen pixel (x from the left, y from the top).
    auto px = [](const Texture& t, int x, int y) {
        const auto* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The panel spans x 140..540, y 260..460.
    using RGB = std::array<int, 3>;
    auto near = [](RGB a, RGB b) { return std::abs(a[0] - b[0]) <= 3 && std::abs(a[1] - b[1]) <= 3 && std::abs(a[2] - b[2]) <= 3; };
    const RGB fill{51, 179, 77}, border{255, 255, 0}, back{26, 26, 51};
    struct Probe {
        const char* where;
        int x, y;
        RGB expected;
    } probes[] = {{"middle", 340, 360, fill},          {"inside the border", 340, 270, fill},
                  {"left border", 141, 360, border},    {"top border", 340, 262, border},
                  {"beside the panel", 137, 360, back}, {"outside the rounded corner", 146, 266, back},
                  {"on the corner's arc", 153, 273, border}};
    for (const Probe& p : probes) {
        const RGB got = px(*baked, p.x, p.y);
        EXPECT_TRUE(near(got, p.expected)) << p.where << ": " << got[0] << "," << got[1] << "," << got[2];
    }
    // The title's box spans x 660..1220, y 260..460; the bake matches the copies to rounding.
    int differ = 0, outlined = 0;
    for (int y = 260; y < 460; ++y)
        for (int x = 660; x < 1220; ++x) {
            const RGB a = px(*baked, x, y), b = px(*direct, x, y);
            differ += !near(a, b);
            outlined += near(b, {26, 26, 102});
        }
    EXPECT_GT(outlined, 500) << "the direct picture has its outline";
    EXPECT_EQ(differ, 0) << "pixels where the baked title differs from the one drawn copy by copy";
}

// Damaged UI font files in a window: one error line each, and the texts are drawn in the
// built-in font (ImGui's font reader crashed on such files, or aborted building its atlas).
TEST_F(Window, DamagedUiFontsAreAnErrorLineEachAndTheTextIsDrawnInTheBuiltInFont) {
    std::string error;
    ASSERT_TRUE(load(R"({"name": "fonts", "objects": [
      {"name": "Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [{"type": "RectTransform", "layout": "stretch"}, {"type": "Image", "color": [0.1, 0.1, 0.2, 1]}]},
        {"name": "Title", "components": [{"type": "RectTransform", "anchored_position": [0, 100], "size_delta": [800, 160]},
          {"type": "Text", "text": "PICKUP", "font_size": 80, "bold": true, "color": [1, 0.8, 0.2, 1]}]},
        {"name": "Label", "components": [{"type": "RectTransform", "anchored_position": [0, -100], "size_delta": [800, 60]},
          {"type": "Text", "text": "Press the button", "font_size": 30, "color": [1, 0.8, 0.2, 1]}]}]}]})",
                     "fonts.json", error))
        << error;
    auto dir = std::filesystem::temp_directory_path() / ("pickup_fonts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    DesktopOptions o;
    o.open_audio = false;
    o.vsync = false;
    o.fonts = {(dir / "Zeros.ttf").string(), (dir / "Cut.ttf").string()};
    std::ofstream(o.fonts.regular, std::ios::binary) << std::string(50000, '\0');
    std::ofstream(o.fonts.bold, std::ios::binary) << read_file(UiFonts::default_files().bold).value_or("").substr(0, 3000);
    LogCapture log;
    auto fe = make_desktop_front_end(o);
    if (!fe) {
        std::filesystem::remove_all(dir);
        if (display_expected()) FAIL() << "no window although the suite runs under Xvfb";
        GTEST_SKIP() << "no display and no xvfb-run";
    }
    for (int i = 0; i < 3; ++i) frame(*fe);
    auto shot = shoot(*fe, "fonts");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(log.count("UI font: " + o.fonts.regular + " cannot be used"), 1);
    EXPECT_EQ(log.count("UI font: " + o.fonts.bold + " cannot be used"), 1);
    ASSERT_TRUE(shot);
    // Yellow text pixels in each text's box (screen y from the top).
    auto yellow = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto* p = &shot->rgba[(static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4];
                n += p[0] > 200 && p[1] > 150 && p[2] < 120;
            }
        return n;
    };
    EXPECT_GT(yellow(240, 180, 1040, 340), 500) << "the title";
    EXPECT_GT(yellow(240, 430, 1040, 490), 100) << "the label";
}

TEST_F(Window, FocusLossAndGainPauseAndResumeAndQuitEndsTheLoop) {
    struct PauseRecorder : Component {
        std::vector<bool> seen;
        void on_application_pause(bool p) override { seen.push_back(p); }
    };
    DesktopOptions o;
    o.open_audio = false;
    auto fe = make_desktop_front_end(o);
    if (!fe) {
        ASSERT_FALSE(display_expected()) << "no window although the suite runs under Xvfb";
        GTEST_SKIP() << "no display and no xvfb-run";
    }
    auto* rec = engine.create_object("Listener")->add_component<PauseRecorder>();
    ASSERT_TRUE(fe->begin_frame(engine));  // the window's own first focus is no resume
    EXPECT_TRUE(rec->seen.empty());
    for (Uint8 ev : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST,
                     SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        SDL_PushEvent(&e);
    }
    ASSERT_TRUE(fe->begin_frame(engine));
    EXPECT_EQ(rec->seen, (std::vector<bool>{true, false}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(fe->begin_frame(engine));
    EXPECT_TRUE(engine.quit_requested());
}

#ifdef PICKUP_GAME_BINARY
// Mean colour of a block of the picture.
Color mean(const Texture& t, int x0, int y0, int x1, int y1) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                                     static_cast<std::size_t>(x)) * 4];
            r += p[0];
            g += p[1];
            b += p[2];
            ++n;
        }
    return {static_cast<float>(r / n / 255), static_cast<float>(g / n / 255), static_cast<float>(b / n / 255), 1};
}

// On each context the game can draw on: 3.3 core, OpenGL ES 3.0 asked for, and ES as the
// fallback when no 3.3 core context can be made (Mesa, which Xvfb's GLX is, told to offer
// desktop OpenGL 3.0 at most).
TEST(Screenshot, TheGameWritesACorrectPictureOfTheDemoSceneOnEachContext) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (display_expected()) FAIL() << "no display although the suite runs under Xvfb";
        GTEST_SKIP() << "no display and no xvfb-run";
    }
    struct Case {
        const char* env;
        const char* option;
        const char* context_line;  // null: no ES context
    };
    for (const Case& c : {Case{"", "", nullptr}, Case{"", " --gles", "OpenGL ES 3.0 context: asked for by --gles"},
                          Case{"MESA_GL_VERSION_OVERRIDE=3.0 ", "",
                               "OpenGL ES 3.0 context: no OpenGL 3.3 core context: "}}) {
        SCOPED_TRACE(std::string(c.env) + c.option);
        auto dir = std::filesystem::temp_directory_path() / ("pickup_shot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::string png = (dir / "demo.png").string();
        std::string cmd = std::string("env ") + c.env + PICKUP_GAME_BINARY + " --scene demo --seconds 1" + c.option +
                          " --screenshot " + png + " --data-dir " + (dir / "data").string() + " > " +
                          (dir / "out.txt").string() + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::string out = read_file((dir / "out.txt").string()).value_or("");
        if (c.context_line) {
            EXPECT_NE(out.find(c.context_line), std::string::npos) << out;
            EXPECT_NE(out.find(", OpenGL ES 3."), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("OpenGL ES"), std::string::npos) << out;
        }
        auto r = load_texture(png);
        ASSERT_TRUE(r.texture) << r.error;
        const Texture& t = *r.texture;
        ASSERT_EQ(t.width, 1280);
        ASSERT_EQ(t.height, 720);

        // Sky at the top (the demo camera's background), ground below the horizon.
        Color sky = mean(t, 300, 100, 500, 150);
        EXPECT_NEAR(sky.r, 0.53f, 0.05f);
        EXPECT_NEAR(sky.g, 0.72f, 0.05f);
        EXPECT_NEAR(sky.b, 0.92f, 0.05f);
        Color ground = mean(t, 600, 620, 1000, 700);
        EXPECT_GT(ground.g, ground.b) << "grass, not sky";
        // UI: the dark panel at the lower left and the blue button on it.
        Color panel = mean(t, 30, 660, 90, 700);
        EXPECT_LT(panel.r + panel.g + panel.b, 0.6f);
        Color button = mean(t, 200, 555, 260, 575);
        EXPECT_GT(button.b, 0.8f);
        EXPECT_LT(button.r, 0.5f);
        std::filesystem::remove_all(dir);
    }
}

TEST(Screenshot, WithoutADisplayTheGameSaysSoAndRunsHeadless) {
    auto dir = std::filesystem::temp_directory_path() / ("pickup_nodisplay_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string out = (dir / "out.txt").string();
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + std::string(PICKUP_GAME_BINARY) +
                      " --seconds 10 --data-dir " + (dir / "data").string() + " > " + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string text;
    {
        std::FILE* f = std::fopen(out.c_str(), "r");
        ASSERT_TRUE(f);
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    EXPECT_NE(text.find("No display available"), std::string::npos) << text;
    EXPECT_NE(text.find("running headless"), std::string::npos) << text;
    // Headless all through: the ads SDK runs on the frame clock, so scene 0's ads load in time.
    EXPECT_NE(text.find("QZ >> Admob:aoad:Loaded_H_Ecpm"), std::string::npos) << text;
    EXPECT_NE(text.find("Scene 1 (Menu) loaded at 8.5"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace engine
