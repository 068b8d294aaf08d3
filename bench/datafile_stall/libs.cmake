target_link_libraries(bench_${name} PRIVATE tz_app tz_ft3sim)
