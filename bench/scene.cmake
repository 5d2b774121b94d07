# Whole frames of the game's own scene files in a window (xvfb-run -a), through the game's
# set-up, so every component of the scene runs as when playing.
add_executable(scene_bench ${CMAKE_CURRENT_LIST_DIR}/scene_bench.cpp)
target_link_libraries(scene_bench PRIVATE app_game benchmark::benchmark)
target_compile_definitions(scene_bench PRIVATE PICKUP_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
