/*
 * Checks the text-level parts of the promo code without a server or an engine: parsing
 * descriptors, resolving addresses and building store links. Most tests are tables in which a row
 * gives an input and the expected result, so a new case is usually a new row. The parser is
 * reached through the handlers, which add their own log prefix to a parse error, and directly when
 * the stored fuzz inputs are replayed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "promo/more_apps_handler.h"
#include "promo/native_ads_handler.h"
#include "promo/promo_files.h"
#include "promo/self_cross_promotion_handler.h"

namespace {

// One parser case. The version and count are compared only when valid is true, so refused rows
// just carry zeros.
struct ParseRow {
    const char* name;
    const char* json;
    bool valid;
    int version;
    int count;
};

// A doubtful version never refuses a descriptor, it only becomes 0: "5" gives 5 and 4.0 gives 4,
// but "5x", 4.5 and a number too large all give 0. A missing list counts as empty, while a list of
// the wrong type, null included, refuses the whole text.
TEST(Descriptor, ParseResponseTable) {
    const ParseRow rows[] = {
        {"full", R"({"Version":3,"AppsList-Android":[{"AppTitle":"A","IconUrl":"u","Id":"x"},{}]})", true, 3, 2},
        {"version as text", R"({"Version":"5","AppsList-Android":[]})", true, 5, 0},
        {"version text not whole", R"({"Version":"5x"})", true, 0, 0},
        {"version text with sign", R"({"Version":"-2"})", true, -2, 0},
        {"version float whole", R"({"Version":4.0})", true, 4, 0},
        {"version float part", R"({"Version":4.5})", true, 0, 0},
        {"version too large", R"({"Version":99999999999})", true, 0, 0},
        {"version bool", R"({"Version":true})", true, 0, 0},
        {"version missing", R"({"AppsList-Android":[{}]})", true, 0, 1},
        {"list missing", R"({"Version":2})", true, 2, 0},
        {"other platform only", R"({"Version":2,"AppsList-iOS":[{}]})", true, 2, 0},
        {"list not array", R"({"Version":2,"AppsList-Android":{"a":1}})", false, 0, 0},
        {"list null", R"({"Version":2,"AppsList-Android":null})", false, 0, 0},
        {"malformed", R"({"Version":2,)", false, 0, 0},
        {"empty text", "", false, 0, 0},
        {"top level array", R"([1,2])", false, 0, 0},
    };
    for (const ParseRow& row : rows) {
        engine::LogCapture log;
        auto d = MoreAppsHandler::parseResponse(row.json);
        ASSERT_EQ(d.has_value(), row.valid) << row.name;
        EXPECT_EQ(log.count("MoreAppsPage: Json parse error"), row.valid ? 0 : 1) << row.name;
        // Refused rows end here, after the check that the error was logged once.
        if (!d) continue;
        EXPECT_EQ(d->Version, row.version) << row.name;
        EXPECT_EQ(d->AppsCount, row.count) << row.name;
        EXPECT_EQ(static_cast<int>(d->Items.size()), row.count) << row.name;
    }
}

TEST(Descriptor, ItemsKeepOrderAndReadFieldsAsText) {
    auto d = NativeAdsHandler::parseResponse(R"({"AppsList-Android":[
        {"AppTitle":"One","IconUrl":"http://h/1.png","Id":"com.one","Extra":[1]},
        {"AppTitle":7,"Id":null},
        "not an object"]})");
    ASSERT_TRUE(d);
    // The entry that is no object still takes a place. Dropping it would shift the index of every
    // later app, and icon files are named by that index.
    ASSERT_EQ(d->Items.size(), 3u);
    EXPECT_EQ(d->Items[0], (AppItem{"One", "http://h/1.png", "com.one"}));
    // The number 7 becomes the text "7", while null and missing fields become empty.
    EXPECT_EQ(d->Items[1], (AppItem{"7", "", ""}));
    EXPECT_EQ(d->Items[2], (AppItem{"", "", ""}));
}

TEST(Descriptor, EachHandlerLogsWithItsPrefix) {
    engine::LogCapture log;
    EXPECT_FALSE(NativeAdsHandler::parseResponse("{"));
    EXPECT_FALSE(SelfCrossPromotionHandler::parseResponse("{"));
    // The whole log is compared, so an extra line or a different order fails too.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"NativeAds: Json parse error",
                                                     "SelfCrossPromo: Json parse error"}));
}

TEST(Addresses, ResolveExpandAndStorePage) {
    using promo::resolve_url;
    // Base, reference, expected result. A relative reference replaces everything after the base's
    // last slash, its query included; a leading slash starts from the host; a full address stands
    // alone; an empty one stays empty.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"file:///a/promo/d.json", "icons/x.png", "file:///a/promo/icons/x.png"},
        {"http://h:8/p/d.json?v=1", "i.png", "http://h:8/p/i.png"},
        {"http://h:8/p/d.json", "/root.png", "http://h:8/root.png"},
        {"http://h:8", "i.png", "http://h:8/i.png"},
        {"http://h/p/d.json", "https://cdn/x.png", "https://cdn/x.png"},
        {"http://h/p/d.json", "", ""},
    };
    for (const auto& [base, ref, expected] : rows) EXPECT_EQ(resolve_url(base, ref), expected) << base << " + " << ref;

    // The assets path brings its own leading slash, which is why the result has three.
    EXPECT_EQ(promo::expand_address("file://{assets}/promo/d.json", "/opt/game/assets"),
              "file:///opt/game/assets/promo/d.json");
    EXPECT_EQ(promo::expand_address("http://h/d.json", "/x"), "http://h/d.json");

    EXPECT_EQ(promo::store_details_url("https://s/details", "com.a_b-c.d~e"), "https://s/details?id=com.a_b-c.d~e");
    // The address already has a query, so the id is joined with "&" and not "?". Characters that
    // would break the query are escaped: "a&b=c d" becomes a%26b%3Dc%20d.
    EXPECT_EQ(promo::store_details_url("https://s/details?hl=en", "a&b=c d"), "https://s/details?hl=en&id=a%26b%3Dc%20d");
}

}  // namespace

namespace {

// Replays the fuzzer's kept corpus: every input parses or is refused, never more.
TEST(Descriptor, FuzzCorpusReplays) {
    namespace fs = std::filesystem;
    // Found from the assets folder's parent, so the corpus must stay beside that folder. A missing
    // folder fails the test instead of passing with no inputs.
    const fs::path corpus = fs::path(PICKUP_ASSETS_DIR).parent_path() / "fuzz/corpus/parse_response";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    int inputs = 0, accepted = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses round the first iterator keep this from being read as a function
        // declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto d = promo::parse_descriptor(text);
        ++inputs;
        if (!d) continue;
        ++accepted;
        EXPECT_EQ(d->AppsCount, static_cast<int>(d->Items.size())) << entry.path();
    }
    // Guards against a nearly empty corpus. The next two checks need both outcomes, so a parser
    // that takes everything or refuses everything fails.
    EXPECT_GT(inputs, 100);
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, inputs);
}

}  // namespace
