#pragma once
#include <clocale>
#include <functional>

#include <QApplication>
#include <QSurfaceFormat>
#include <benchmark/benchmark.h>

#include "views/ViewFormat.h"

// Main of the benchmarks that paint: the views' surface format, one QApplication, the C number
// format the editor uses. releaseViews runs after the benchmarks, before the application goes.
inline int runGuiBenchmarks(int argc, char** argv, const std::function<void()>& releaseViews = {}) {
    QSurfaceFormat::setDefaultFormat(viewSurfaceFormat());
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (releaseViews) releaseViews();
    benchmark::Shutdown();
    return 0;
}
