/*
 * Decodes pictures to RGBA bytes and writes them back as PNG. Loading gives either a texture or an
 * error text, and the tests cover both: real PNG and JPEG assets, then data that must be turned
 * down, then a round trip through a temporary file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/media/texture.h"

namespace engine {
namespace {

const std::string assets = PICKUP_ASSETS_DIR;

TEST(Texture, DecodesPngAndJpegToRgba) {
    struct Case {
        const char* file;
        int w, h;
    };
    for (const Case& c : {Case{"textures/badge.png", 128, 128}, Case{"textures/crate.jpg", 128, 128},
                          Case{"textures/button.png", 256, 96}}) {
        SCOPED_TRACE(c.file);
        auto r = load_texture(assets + "/" + c.file);
        ASSERT_TRUE(r.texture) << r.error;
        EXPECT_EQ(r.texture->width, c.w);
        EXPECT_EQ(r.texture->height, c.h);
        EXPECT_EQ(r.texture->rgba.size(), static_cast<std::size_t>(c.w * c.h * 4));
    }
    auto badge = load_texture(assets + "/textures/badge.png").texture;
    EXPECT_EQ(badge->rgba[3], 0) << "transparent corner keeps its alpha";
    // Pixels are stored row by row, 4 bytes each: row 64, column 64 starts at (64 * 128 + 64) * 4
    // = 33024, and its alpha is 3 bytes further on.
    auto centre = (64 * 128 + 64) * 4;
    EXPECT_EQ(badge->rgba[static_cast<std::size_t>(centre) + 3], 255);
}

TEST(Texture, BadDataIsRefusedWithAReason) {
    std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    auto r = decode_texture(garbage, "garbage.png");
    EXPECT_FALSE(r.texture);
    EXPECT_NE(r.error.find("garbage.png"), std::string::npos);
    EXPECT_FALSE(decode_texture({}, "empty.png").texture);
    EXPECT_FALSE(load_texture(assets + "/textures/absent.png").texture);

    // A PNG header claiming 10000 x 10000 pixels (400 MB of RGBA): refused from the header alone.
    std::vector<std::uint8_t> huge = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0x00, 0x00, 0x27, 0x10, 0x00, 0x00, 0x27, 0x10, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // PNG sizes are big-endian, so 0x00002710 is 10000. No pixel data follows the header, and "not
    // accepted" must be the reason given, so a mere complaint about a file cut short would not
    // pass.
    auto h = decode_texture(huge, "huge.png");
    EXPECT_FALSE(h.texture);
    EXPECT_NE(h.error.find("not accepted"), std::string::npos) << h.error;
}

TEST(Texture, PngWriteAndReadBack) {
    auto t = Texture::solid(3, 2, 10, 20, 30, 255);
    // Bytes 0 to 3 are the first pixel, so byte 4 is the second one's red. One differing pixel
    // makes swapped pixels or rows show up in the comparison.
    t->rgba[4] = 200;  // second pixel red
    auto path = (std::filesystem::temp_directory_path() / "pickup_texture_test.png").string();
    ASSERT_TRUE(write_png(path, t->width, t->height, t->rgba));
    auto r = load_texture(path);
    ASSERT_TRUE(r.texture) << r.error;
    EXPECT_EQ(r.texture->rgba, t->rgba);
    std::remove(path.c_str());
    // 4 x 4 pixels need 64 bytes, and the 3 x 2 picture has 24.
    EXPECT_FALSE(write_png(path, 4, 4, t->rgba)) << "too few pixels for the size";
}

}  // namespace
}  // namespace engine
