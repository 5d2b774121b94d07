# The steering report: how the shipped pickups answer a steering key at a table of speeds.
add_executable(steering_bench ${CMAKE_CURRENT_LIST_DIR}/steering_bench.cpp)
target_link_libraries(steering_bench PRIVATE kits_vehicle engine_media engine_physics engine_scenes)
