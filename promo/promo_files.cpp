/*
 * Turns a list position into a cached icon file and that file into a picture, and builds the
 * addresses the handlers download from or open. The file methods join the data folder with the
 * names given at construction, and GetSprite chains path, decoding and copying. The address
 * helpers are plain text functions that keep no state and touch no files.
 */
#include "promo/promo_files.h"

#include "engine/core/log.h"
#include "engine/media/assets.h"
#include "engine/net/files.h"
#include "engine/net/web_client.h"

namespace promo {

std::string assets_dir_of(engine::Engine& engine) { return engine::Assets::of(engine).root(); }

std::string PromoFileUtils::GetSettingsFilePath() const {
    return engine::net::join_path(data_dir_, names_.descriptor_file);
}

bool PromoFileUtils::ConfigFileExists() const {
    return engine::net::file_exists(GetSettingsFilePath());
}

// The name depends on the position alone, not on the app, so icons cached for one descriptor do
// not fit another with a different order.
std::string PromoFileUtils::GetImagePath(int index) const {
    return engine::net::join_path(data_dir_,
                                  std::string(names_.icon_prefix) + std::to_string(index) + ".png");
}

std::shared_ptr<engine::Texture> PromoFileUtils::LoadPNG(const std::string& filePath) {
    if (!engine::net::file_exists(filePath)) return nullptr;
    auto bytes = engine::net::read_bytes(filePath);
    // A white placeholder, so a file that exists always yields a picture; only a missing file
    // gives null.
    auto start = engine::Texture::solid(2, 2, 255, 255, 255);
    start->name = filePath;
    // A file that cannot be read gives the placeholder without an error line, unlike a decoding
    // failure.
    if (!bytes) return start;
    engine::TextureResult decoded = engine::decode_texture(*bytes, filePath, max_icon_side);
    if (!decoded.texture) {
        engine::log_error("Cannot decode icon " + filePath + ": " + decoded.error);
        return start;
    }
    return decoded.texture;
}

std::shared_ptr<engine::Texture> PromoFileUtils::SpriteFromTex2d(const std::shared_ptr<engine::Texture>& tex) {
    if (!tex) return nullptr;
    auto copy = std::make_shared<engine::Texture>();
    copy->name = tex->name;
    copy->width = tex->width;
    copy->height = tex->height;
    copy->rgba = tex->rgba;
    return copy;
}

std::shared_ptr<engine::Texture> PromoFileUtils::GetSprite(int index) const {
    return SpriteFromTex2d(LoadPNG(GetImagePath(index)));
}

std::string resolve_url(std::string_view base, std::string_view reference) {
    // A reference with its own scheme is already complete, and an empty one stays empty instead of
    // turning into the base's folder.
    if (!engine::net::url_scheme(reference).empty() || reference.empty()) return std::string(reference);
    const auto scheme_end = base.find("://");
    if (scheme_end == std::string_view::npos) return std::string(reference);
    if (reference.front() == '/') {
        // The search starts behind "://" so that its slashes are not taken for the path; a base
        // without a path is kept whole.
        const auto path_start = base.find('/', scheme_end + 3);
        return std::string(base.substr(0, path_start)) + std::string(reference);
    }
    // The query is cut off first, since a slash inside it would be mistaken for the last path
    // separator. A base path of /a/list.json?v=1 with the reference i.png gives /a/i.png.
    const auto query = base.find_first_of("?#");
    const std::string_view path = base.substr(0, query);
    const auto slash = path.rfind('/');
    // Here the last slash belongs to "://", so the base is a bare host and needs a slash added.
    if (slash == std::string_view::npos || slash < scheme_end + 3) {
        return std::string(path) + "/" + std::string(reference);
    }
    return std::string(path.substr(0, slash + 1)) + std::string(reference);
}

std::string expand_address(std::string_view address, std::string_view assets_dir) {
    constexpr std::string_view token = "{assets}";
    std::string out(address);
    // The search resumes behind the inserted folder, so a folder name containing the token cannot
    // make the loop endless.
    for (auto at = out.find(token); at != std::string::npos; at = out.find(token, at + assets_dir.size())) {
        out.replace(at, token.size(), assets_dir);
    }
    return out;
}

std::string store_details_url(std::string_view details_page, std::string_view id) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out(details_page);
    // A page address that already has a query gets the id as a further parameter.
    out += details_page.find('?') == std::string_view::npos ? "?id=" : "&id=";
    for (char c : id) {
        // Unsigned, so bytes above 127 give a table index from 0 to 15 below instead of a negative
        // one.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                                (u >= '0' && u <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            // The high half of the byte comes first: "&" is 0x26, giving the digits 2 and 6, so
            // "%26".
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

}  // namespace promo
