// Textures decoded from PNG or JPEG with stb_image, kept as 8-bit RGBA rows (top row first).
// The renderer uploads a texture when it first draws it and again when `version` changes.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string name;  // file path or a label; for logs and scene data
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    std::uint64_t version = 1;       // bump after editing pixels

    // A texture of one colour, e.g. the white texture behind untextured materials.
    static std::shared_ptr<Texture> solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                          std::uint8_t a = 255);
};

// Largest accepted image, in pixels per side: decoding a hostile header must not reserve gigabytes.
inline constexpr int max_texture_side = 8192;

struct TextureResult {
    std::shared_ptr<Texture> texture;  // empty on failure
    std::string error;
};

// Decodes PNG or JPEG bytes (whatever stb_image reads); the name is kept for messages. Images
// wider or taller than `max_side` are refused before any pixel is decoded.
TextureResult decode_texture(std::span<const std::uint8_t> bytes, const std::string& name,
                             int max_side = max_texture_side);
TextureResult load_texture(const std::string& path);

// Writes RGBA rows (top row first) as a PNG; false on failure.
bool write_png(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace engine
