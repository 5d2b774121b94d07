// What the three promotion handlers share: the descriptor's cache policy (cached copy first,
// one background check per handler class and run, a download replaces the cache only with a
// strictly greater version), the descriptor and icon downloads, and the store-page action.
// Each handler class supplies its names (Traits) and its panel refresh, updateUI.
#pragma once
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/files.h"
#include "engine/net/net_system.h"
#include "engine/scenes/reflect.h"
#include "promo/app_item.h"
#include "promo/coroutine_with_data.h"
#include "promo/descriptor_parser.h"
#include "promo/promo_files.h"

namespace promo {

inline constexpr std::string_view default_store_details_url =
    "https://play.google.com/store/apps/details";

// Cancels a download that the waiting routine no longer wants (stopped or destroyed).
struct CancelUnfinished {
    std::shared_ptr<engine::net::WebRequest> request;
    ~CancelUnfinished() {
        if (request && !request->done()) request->cancel();
    }
};

// Derived: the handler class. Descriptor: its descriptor type. Files: its file utility class.
template <class Derived, class Descriptor, class Files>
class PromoHandler : public engine::Component {
public:
    // The scene fields every handler has; a handler's reflect adds them.
    template <class T>
    static void reflect_fields(engine::TypeBuilder<T> t) {
        t.field("logOn", &PromoHandler::logOn)
            .field("configFileUrl", &PromoHandler::configFileUrl)
            .field("bundleIdentifier", &PromoHandler::bundleIdentifier)
            .field("storeDetailsUrl", &PromoHandler::storeDetailsUrl);
    }

    // Scene-set.
    bool logOn = false;
    std::string configFileUrl;
    std::string bundleIdentifier;
    std::string storeDetailsUrl{default_store_details_url};

    static constexpr const char* KEY_VERSION = promo::KEY_VERSION;
    static constexpr const char* KEY_APPLIST = promo::KEY_APPLIST;
    static constexpr const char* KEY_IOS = promo::KEY_IOS;
    static constexpr const char* KEY_ANDROID = promo::KEY_ANDROID;

    std::optional<Descriptor> _currentDesc;
    // A descriptor download has been started in this run, by any instance of the class.
    static inline bool _updatesChecked = false;

    static AppItem parseItem(const nlohmann::json& node) { return parse_item(node); }

    static std::optional<Descriptor> parseResponse(const std::string& json) {
        std::optional<PromoDescriptor> parsed = parse_descriptor(json);
        if (!parsed) {
            engine::log_error(std::string(Derived::LOG_PREFIX) + "Json parse error");
            return std::nullopt;
        }
        Descriptor d;
        static_cast<PromoDescriptor&>(d) = std::move(*parsed);
        return d;
    }

    Files files() const { return Files(engine().data_dir()); }

    void loadConfig() {
        auto text = engine::net::read_text(files().GetSettingsFilePath());
        _currentDesc = text ? parseResponse(*text) : std::nullopt;
        if (!text) engine::log_error(prefix() + "Cannot read " + files().GetSettingsFilePath());
    }

    void checkForUpdates() {
        _updatesChecked = true;
        start_routine("DownloadJsonDescriptor", DownloadJsonDescriptor());
    }

    engine::Routine DownloadJsonDescriptor() {
        CancelUnfinished download{net().web.get(descriptorAddress())};
        while (!download.request->done()) co_await engine::next_frame();
        if (!download.request->ok()) {
            error("WWW error: " + download.request->error());
            co_return;
        }
        info("Descriptor downloaded");
        co_await static_cast<Derived*>(this)->acceptDownloaded(download.request->text());
    }

    // The downloaded icon of list position `index` into its icon file; true on success.
    engine::Routine downloadImage(int index) {
        if (!_currentDesc || index < 0 || index >= static_cast<int>(_currentDesc->Items.size())) {
            co_yield false;
            co_return;
        }
        const std::string address = resolve_url(descriptorAddress(), _currentDesc->Items[index].IconUrl);
        engine::net::WebOptions options = net().web.defaults();
        // Only a descriptor that is itself a local file may point at local files.
        options.allow_file = engine::net::url_scheme(descriptorAddress()) == "file";
        CancelUnfinished download{net().web.get(address, options)};
        co_yield download.request;
        while (!download.request->done()) co_await engine::next_frame();
        if (!download.request->ok()) {
            error("WWW error: " + download.request->error());
            co_yield false;
            co_return;
        }
        const std::string path = files().GetImagePath(index);
        // Only a picture that decodes within the icon size limit is cached: an error page or a
        // huge image kept under the icon's name would be shown (or refused) on every later run
        // and never fetched again.
        const engine::TextureResult picture =
            engine::decode_texture(download.request->bytes(), address, Files::max_icon_side);
        if (!picture.texture) {
            error("Not an icon: " + address + ": " + picture.error);
            co_yield false;
            co_return;
        }
        if (!engine::net::write_bytes(path, download.request->bytes())) {
            error("Cannot write " + path);
            co_yield false;
            co_return;
        }
        co_yield true;
    }

    std::function<void()> getBtnAction(const std::string& appId) {
        engine::Engine* eng = &engine();
        const std::string url = store_details_url(storeDetailsUrl, appId);
        return [eng, url] {
            if (engine::net::Net* n = eng->system<engine::net::Net>()) {
                if (!n->opener.open(url)) engine::log_error("Cannot open " + url);
            }
        };
    }

    std::string descriptorAddress() { return expand_address(configFileUrl, assets_dir_of(engine())); }

protected:
    static std::string prefix() { return std::string(Derived::LOG_PREFIX); }
    void info(const std::string& s) const {
        if (logOn) engine::log_info(prefix() + s);
    }
    void error(const std::string& s) const { engine::log_error(prefix() + s); }

    engine::net::Net& net() { return engine::net::install_net(engine()); }

    // The entry point's cache policy: the cached descriptor at once (then a background
    // check at the end of its refresh), or a download when there is none.
    void startFromCache() {
        const Files f = files();
        if (f.ConfigFileExists()) {
            loadConfig();
            if (_currentDesc) {
                start_routine("updateUI", static_cast<Derived*>(this)->updateUI(false));
            } else {
                // An unreadable cache would otherwise block every later download: drop it
                // and fetch again, replacing all icons since their positions are unknown.
                error("Cached descriptor unreadable, downloading it again");
                engine::net::delete_file(f.GetSettingsFilePath());
                replaceIconsOnFirstLoad_ = true;
                checkForUpdates();
            }
        } else {
            checkForUpdates();
        }
        info("data path: " + f.GetSettingsFilePath());
    }

    // Accepting a downloaded descriptor; the handler classes expose it under their names.
    engine::Routine acceptDescriptor(std::string responseJson) {
        std::optional<Descriptor> response = parseResponse(responseJson);
        if (!response) {
            error("Error parsing downloaded descriptor file");
            co_return;
        }
        const Files f = files();
        bool forceReplace = false;
        if (f.ConfigFileExists()) {
            // Another instance of this class wrote the file while this one held nothing.
            if (!_currentDesc) co_return;
            if (response->Version <= _currentDesc->Version) {
                info("Downloaded version is not new.");
                co_return;
            }
            // Every cached icon belongs to the old version: dropped before the new descriptor is
            // stored, so an icon that fails to arrive (or a run that ends first) leaves a gap
            // that a later run fills, never the old app's picture beside the new app's name.
            dropIcons(f, std::max(response->AppsCount, _currentDesc->AppsCount));
            forceReplace = true;
        } else {
            info("First time file load");
            // Icon files without a descriptor are of no known version either.
            dropIcons(f, response->AppsCount);
            forceReplace = replaceIconsOnFirstLoad_;
        }
        if (!engine::net::write_text(f.GetSettingsFilePath(), responseJson)) {
            error("Cannot write " + f.GetSettingsFilePath());
            co_return;
        }
        replaceIconsOnFirstLoad_ = false;
        _currentDesc = std::move(response);
        co_await static_cast<Derived*>(this)->updateUI(forceReplace);
    }

    // Downloads the icon of `index` through CoroutineWithData; true when it is in its file.
    engine::Routine fetchIcon(int index, bool* ok) {
        CoroutineWithData cd(*this, downloadImage(index));
        co_await cd.wait();
        *ok = cd.bool_result().value_or(false);
    }

private:
    static void dropIcons(const Files& f, int count) {
        for (int i = 0; i < count; ++i) {
            const std::string icon = f.GetImagePath(i);
            if (engine::net::file_exists(icon)) engine::net::delete_file(icon);
        }
    }

    bool replaceIconsOnFirstLoad_ = false;
};

}  // namespace promo
