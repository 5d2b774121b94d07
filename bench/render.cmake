# Front-end benchmarks: render lists and UI draw lists headless, and whole frames in a window
# (run under xvfb-run on a machine without a display).
add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(render_bench PRIVATE engine_render engine_input benchmark::benchmark)
