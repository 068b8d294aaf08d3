#pragma once
// The main() of a benchmark that needs a Qt application object: QGuiApplication for fonts and
// images, QApplication for widgets. It draws off screen unless QT_QPA_PLATFORM names a platform.
// What the benchmarks keep across runs is let go by beforeExit, while the application lives.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

template <class Application>
int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {})
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0')
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (beforeExit)
        beforeExit();
    benchmark::Shutdown();
    return 0;
}
