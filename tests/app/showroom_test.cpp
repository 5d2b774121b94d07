// The menu's camera says its showroom fills the whole view, so its frames are not cleared.
// Seen from every angle its orbit allows, with the clear colour made a colour the room has
// not and the claim taken back, no pixel of that colour may show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game.h"
#include "engine/core/log.h"
#include "engine/media/texture.h"
#include "engine/render/camera.h"
#include "engine/sdl/desktop_front_end.h"
#include "game/missions/view_cameras.h"

namespace fs = std::filesystem;

TEST(Showroom, TheRoomFillsTheViewFromEveryAngleOfTheOrbit) {
    engine::log_set_stdout(false);
    char tmpl[] = "/tmp/pickup-showroom-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    Options o;
    o.assets_dir = PICKUP_ASSETS_DIR;
    o.data_dir = dir.string();
    o.scene = "Menu";
    o.vsync = false;
    Game game;
    std::string error;
    ASSERT_TRUE(game.init(o, error)) << error;
    // Without a window there is nothing to shoot, so the test skips. With PICKUP_EXPECT_DISPLAY
    // set it records a failure first, so a broken display cannot pass as a skip.
    if (!game.front_end()) {
        if (std::getenv("PICKUP_EXPECT_DISPLAY")) ADD_FAILURE() << "no window although the suite runs under Xvfb";
        GTEST_SKIP() << "no display and no xvfb-run";
    }
    ASSERT_TRUE(game.start());
    engine::Engine& e = game.engine();
    for (int i = 0; i < 3; ++i) game.frame(1.0f / 60);
    engine::Object* cam_object = e.find_with_tag("MainCamera");
    ASSERT_TRUE(cam_object);
    auto* cam = cam_object->get_component<engine::Camera>();
    auto* orbit = cam_object->get_component<OrbitCam>();
    ASSERT_TRUE(cam && orbit);
    EXPECT_TRUE(cam->enclosed);
    // With the claim withdrawn the frame is cleared to magenta first, so a pixel no wall covers
    // keeps exactly that colour.
    cam->enclosed = false;
    cam->background = {1, 0, 1, 1};
    // The menu's canvas lies over the view and could hide a gap.
    if (engine::Object* canvas = e.find("MenuCanvas")) canvas->set_active(false);

    const std::string png = (dir / "view.png").string();
    // A third of the span per step gives four pitches, both limits included; the 0.01 keeps
    // rounding from dropping the last. With 18 yaws each that makes 72 views.
    for (float pitch = orbit->yMinLimit; pitch <= orbit->yMaxLimit + 0.01f; pitch += (orbit->yMaxLimit - orbit->yMinLimit) / 3) {
        for (float yaw = 0; yaw < 360; yaw += 20) {
            // The angles are set before the tick, so the picture taken after it shows this view.
            orbit->x = yaw;
            orbit->y = pitch;
            e.tick(1.0f / 60);
            ASSERT_TRUE(engine::write_screenshot(*game.front_end(), e, png));
            auto shot = engine::load_texture(png);
            ASSERT_TRUE(shot.texture) << shot.error;
            int uncovered = 0;
            for (std::size_t p = 0; p + 3 < shot.texture->rgba.size(); p += 4) {
                const auto* c = &shot.texture->rgba[p];
                // Only exact magenta counts, as the background {1, 0, 1} is stored as 255, 0, 255;
                // alpha is not looked at.
                uncovered += c[0] == 255 && c[1] == 0 && c[2] == 255;
            }
            EXPECT_EQ(uncovered, 0) << "pixels the room leaves open at yaw " << yaw << ", pitch " << pitch;
        }
    }
    fs::remove_all(dir);
}
