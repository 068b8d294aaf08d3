target_link_libraries(bench_${name} PRIVATE tz_core)   # with expat, the baseline parser
