// A panel that shows one promoted app drawn at random: its icon in PromoImage and its store
// page behind the play button (and, for the window, the OK button). Shared by the
// promotion tile and the cross-promotion window.
#pragma once
#include <random>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "promo/promo_handler.h"

namespace promo {

template <class Derived, class Files>
class PromoTile : public PromoHandler<Derived, CrossPromoDescriptor, Files> {
    using Base = PromoHandler<Derived, CrossPromoDescriptor, Files>;

public:
    template <class T>
    static void reflect_fields(engine::TypeBuilder<T> t) {
        Base::reflect_fields(t);
        t.field("PromoImage", &PromoTile::PromoImage).field("PlayBtn", &PromoTile::PlayBtn);
    }

    engine::Ref<engine::Image> PromoImage;
    engine::Ref<engine::Button> PlayBtn;
    int randomNumberofApps = 0;
    std::string id;

    void seed_draws(unsigned seed) { random_.seed(seed); }

    engine::Routine updateUI(bool forceReplace) {
        if (!this->_currentDesc) {
            this->error("desciptor is NULL");
            co_return;
        }
        const CrossPromoDescriptor desc = *this->_currentDesc;
        const Files f = this->files();
        for (int i = 0; i < desc.AppsCount; ++i) {
            if (!engine::net::file_exists(f.GetImagePath(i)) || forceReplace) {
                bool ok = false;
                co_await this->fetchIcon(i, &ok);
                if (!ok) this->error("Failded to load image");
            }
        }
        if (draw(desc) && engine::net::file_exists(f.GetImagePath(randomNumberofApps))) {
            if (engine::Image* image = PromoImage.get()) image->sprite = f.GetSprite(randomNumberofApps);
            setAction(PlayBtn.get(), playListener_);
            static_cast<Derived*>(this)->setOtherActions();
        }
        // Also after a draw that left the panel unchanged: an empty or self-only list, or a
        // missing icon, must not keep a newer descriptor from ever being fetched.
        if (!forceReplace && !Base::_updatesChecked) this->checkForUpdates();
    }

protected:
    // Gives `button` the store action of the drawn app, replacing the one this panel gave
    // it before; actions from the scene data stay.
    void setAction(engine::Button* button, int& listener) {
        if (button == nullptr) return;
        if (listener != 0) button->on_click.remove_listener(listener);
        listener = button->on_click.add_listener(this->getBtnAction(id));
    }

private:
    // Draws an app whose id is not the excluded one; false when there is none.
    bool draw(const CrossPromoDescriptor& desc) {
        std::vector<int> eligible;
        for (int i = 0; i < static_cast<int>(desc.Items.size()); ++i)
            if (desc.Items[i].Id != this->bundleIdentifier) eligible.push_back(i);
        if (eligible.empty()) return false;
        // Redrawing among all entries until one is not excluded picks uniformly among the
        // eligible ones; drawing among those directly gives the same odds without a loop.
        std::uniform_int_distribution<std::size_t> pick(0, eligible.size() - 1);
        randomNumberofApps = eligible[pick(random_)];
        id = desc.Items[randomNumberofApps].Id;
        return true;
    }

    int playListener_ = 0;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace promo
