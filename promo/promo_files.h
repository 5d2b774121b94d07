// The promotion cache files of one handler in the data folder: its descriptor file and one
// icon file per list position (prefix + position + ".png", whatever image bytes were
// downloaded), plus the icon decoding and the address helpers the handlers share.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/media/texture.h"

namespace engine {
class Engine;
}

namespace promo {

// The assets folder that "{assets}" in an address stands for.
std::string assets_dir_of(engine::Engine& engine);

struct CacheNames {
    std::string_view descriptor_file;
    std::string_view icon_prefix;
};

class PromoFileUtils {
public:
    PromoFileUtils(std::string data_dir, CacheNames names)
        : data_dir_(std::move(data_dir)), names_(names) {}

    std::string GetSettingsFilePath() const;
    bool ConfigFileExists() const;
    std::string GetImagePath(int index) const;

    // Largest icon side accepted: icons come from the network, and a small file can declare a
    // picture of hundreds of megabytes.
    static constexpr int max_icon_side = 1024;

    // The picture in the file, or none when the file does not exist. Bytes that are not an
    // image the decoder reads, or an icon larger than max_icon_side, leave the 2 x 2 starting
    // image (and an error line).
    static std::shared_ptr<engine::Texture> LoadPNG(const std::string& filePath);
    // A copy of the pixels as a new picture of the same size (none for none).
    static std::shared_ptr<engine::Texture> SpriteFromTex2d(const std::shared_ptr<engine::Texture>& tex);
    std::shared_ptr<engine::Texture> GetSprite(int index) const;

private:
    std::string data_dir_;
    CacheNames names_;
};

// `reference` resolved against the address it was found in: absolute addresses stay, a
// reference starting with "/" keeps the base's scheme and host, any other replaces the
// base's last path segment. Lets a shipped descriptor name its icons beside it.
std::string resolve_url(std::string_view base, std::string_view reference);

// Replaces "{assets}" with the assets folder, so scene data can address shipped files.
std::string expand_address(std::string_view address, std::string_view assets_dir);

// The store's details page of app `id`: the id is percent-encoded as the "id" query value,
// so no id can add parameters or change the address.
std::string store_details_url(std::string_view details_page, std::string_view id);

}  // namespace promo
