# The level scene: the cost of a physics step and of a whole headless frame in the busiest
# checkpoint level, while the autopilot plays it.
add_executable(levels_bench ${CMAKE_CURRENT_LIST_DIR}/levels_bench.cpp)
target_link_libraries(levels_bench PRIVATE app_game benchmark::benchmark)
pickup_internal_headers(levels_bench engine_physics)  # the step counters
