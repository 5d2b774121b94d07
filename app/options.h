// Command-line options of the game.
#pragma once
#include "engine/core/edge_insets.h"
#include <optional>
#include <string>
#include <vector>

// --set "Object/Path:Component.field=value": a scene-set field overridden when a scene loads.
struct FieldOverride {
    std::string object_path;  // from a root object of a scene: "MenuCanvas/MoreApps"
    std::string component;    // "MoreAppsHandler"
    std::string field;        // "configFileUrl"
    std::string value;        // JSON ("true", "3", "[1,2]"), else the text as it stands
};

struct Options {
    bool headless = false;
    std::optional<double> seconds;  // stop after this much game time (real-time seconds)
    std::string data_dir;           // empty: the XDG data home
    std::string assets_dir;         // empty: found beside the executable
    std::string scene;              // name, index or a scene file (".json"); empty: scene 0
    std::string screenshot;         // PNG of the last frame (needs --seconds)
    std::string demo;               // "drive": the autopilot demo course
    std::string ads_config;         // scripted ads SDK behaviour (JSON file)
    std::string ads_remote_config;  // "0" or "1": the ads remote setting; empty: the built-in "1"
    std::string analytics_check;    // what the analytics dependency check answers; empty: available
    bool offline = false;           // network reachability forced off
    bool first_frame = false;       // quit once the first frame is on screen
    bool vsync = true;              // wait for the display between frames
    bool gles = false;              // an OpenGL ES 3.0 context instead of 3.3 core
    bool show_fps = false;          // the frame counter on for this run, whatever is saved
    std::optional<int> level;       // start the level scene at this level ("Level" written first)
    bool autopilot = false;         // the autopilot plays the level
    bool check_levels = false;      // play every level by autopilot, one row each
    bool check_layout = false;      // every scene and panel with each banner: what the banners cover
    struct Pref {
        std::string key;
        bool is_float = false;  // written with a decimal point: a float key such as "Sound"
        double value = 0;
    };
    std::vector<Pref> prefs;        // --pref KEY=NUMBER, written before the first scene
    std::optional<int> level_set;   // "LevelSet" to write first (level_sets: 0 checkpoint missions, 1 timed, 2 parking, 3 stunt)
    int window_width = 1280;        // window size in pixels (--window WxH)
    int window_height = 720;
    // --safe-area L,T,R,B: a phone's notch and rounded corners, in pixels from each edge, kept
    // clear by the UI and the banners.
    std::optional<engine::EdgeInsets> safe_area;
    std::vector<FieldOverride> sets;
    std::vector<std::string> presses; // "PATH@SECONDS": buttons clicked at those times
    std::vector<std::string> keys;    // "KEY@FROM-TO": keys held over those times
    bool help = false;
};

// Parses argv; false with `error` set on an unknown option or a bad value.
// "Object/Path:Component.field=value" as an override; false with `error` set when malformed.
bool parse_field_override(const std::string& text, FieldOverride& out, std::string& error);
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usage_text();
// The default data folder: $XDG_DATA_HOME/pickup, else ~/.local/share/pickup.
std::string default_data_dir();
