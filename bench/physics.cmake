# Physics and vehicle benchmarks: one pickup on a level-sized static mesh.
add_executable(physics_bench ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp)
target_link_libraries(physics_bench PRIVATE kits_vehicle engine_physics benchmark::benchmark)
pickup_internal_headers(physics_bench engine_physics)
