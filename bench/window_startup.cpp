// Time from start to the filled window with one module and one driver on the simulated
// bench, with real time-outs and 1 ms per report, against its floor: the scan's 127 pauses
// of 10 ms plus 1 ms for every report exchanged. Also the longest stretch in which the
// window handled no event (a blocked frame), measured with a 1 ms timer.
//   QT_QPA_PLATFORM=offscreen window_startup [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "kit/kit_backend.h"
#include "bench/bench_file.h"
#include "bench/sim_backend.h"
#include "mainwindow/main_dialog.h"

namespace {

struct Run {
  double elapsedMs = 0;
  double floorMs = 0;
  double longestBlockMs = 0;
};

Run StartOnce() {
  qdr::sim::BenchConfig config = qdr::sim::DefaultBench();
  config.instantTimeouts = false;
  config.reportLatencyUs = 1000;
  auto backend = std::make_unique<qdr::sim::SimBackend>(config);
  auto* bench = backend.get();
  qdr::kit::UseBackend(std::move(backend));

  Run run;
  QElapsedTimer clock;
  clock.start();
  qdr::ui::CqdrconfiguratorDlg dialog;
  bool done = false;
  dialog.SetAfterAutoConnect([&] { done = true; });

  QElapsedTimer sinceTick;
  sinceTick.start();
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    run.longestBlockMs = std::max(run.longestBlockMs, sinceTick.nsecsElapsed() / 1e6);
    sinceTick.restart();
  });
  ticker.start();

  dialog.show();
  while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  run.elapsedMs = clock.nsecsElapsed() / 1e6;
  run.floorMs = 127 * 10.0 + static_cast<double>(bench->Log().Records().size()) * 1.0;
  ticker.stop();
  dialog.hide();
  qdr::kit::UseBackend(nullptr);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  for (int i = 0; i < runs; ++i) {
    const Run run = StartOnce();
    std::printf("start to filled window %.1f ms, floor %.1f ms, above floor %.1f ms, longest block %.1f ms\n",
                run.elapsedMs, run.floorMs, run.elapsedMs - run.floorMs, run.longestBlockMs);
  }
  return 0;
}
