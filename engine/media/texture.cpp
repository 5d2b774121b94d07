/*
 * Turns encoded images into RGBA textures through stb_image and writes RGBA rows back out as PNG.
 * Loading from a path reads the whole file, then goes through the same decoder as bytes already in
 * memory, with the path as the name. A failed load gives a null texture and a message that
 * contains that name.
 */
#include "engine/media/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/read_file.h"

namespace engine {

std::shared_ptr<Texture> Texture::solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                        std::uint8_t a) {
    auto t = std::make_shared<Texture>();
    t->name = "solid";
    t->width = width;
    t->height = height;
    t->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < t->rgba.size(); i += 4) {
        t->rgba[i] = r;
        t->rgba[i + 1] = g;
        t->rgba[i + 2] = b;
        t->rgba[i + 3] = a;
    }
    return t;
}

TextureResult decode_texture(std::span<const std::uint8_t> bytes, const std::string& name, int max_side) {
    if (bytes.empty()) return {nullptr, name + ": empty image data"};
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {nullptr, name + ": image data too large"};
    auto len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Reads the header only, so the size limit is applied before memory is reserved for pixels.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp))
        return {nullptr, name + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "not an image")};
    if (w <= 0 || h <= 0 || w > max_side || h > max_side)
        return {nullptr, name + ": image size " + std::to_string(w) + "x" + std::to_string(h) + " not accepted"};
    // The final 4 forces RGBA output, while comp reports the file's own channel count; a 2x3 grey
    // image still yields 24 bytes.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
    if (!pixels) return {nullptr, name + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "decode failed")};
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return {std::move(t), {}};
}

TextureResult load_texture(const std::string& path) {
    const auto bytes = read_file(path);
    if (!bytes) return {nullptr, "cannot open " + path};
    return decode_texture({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, path);
}

bool write_png(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) return false;
    // A longer buffer passes and its tail is ignored; 4x2 pixels need 32 bytes.
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
