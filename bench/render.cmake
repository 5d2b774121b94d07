# Front-end benchmarks: render lists and UI draw lists headless, and whole frames in a window
# (run under xvfb-run on a machine without a display).
add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(render_bench PRIVATE engine_render engine_gl engine_sdl app_game benchmark::benchmark)

# Start-up baseline for `pickup --scene Menu --first-frame`: both timed as whole processes.
add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bare_window PRIVATE PkgConfig::SDL2 PkgConfig::GLEW)
