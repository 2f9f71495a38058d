// The monkey: a careless person at the program's main window, at random but reproducibly.
//
//   kelvor_monkey --seeds 1,2,3 --steps 600        runs each seed for that many steps
//   kelvor_monkey --seed 7 --minutes 60            runs one seed for an hour
//   kelvor_monkey --seed 7 --steps 1235            replays a run up to its failing step
//   kelvor_monkey --seed 7 --replay 3,77,1200-1234 replays only those steps of the run
//   kelvor_monkey --seed 7 --from-step 1235 --steps 90  runs steps 1235 to 1324 in a new program
//
// A run for minutes goes on after a finding, from the step after it in a new program, so that
// the whole time is spent looking; a run of counted steps ends at its first finding.
// Each run goes in a process of its own (the same program with --child), so that a crash or a
// sanitizer report is seen like a failed check: the seed and the step are printed with the
// command that replays the run, then the run is shrunk (delta debugging over its steps, each
// try a process of its own) and the shortest sequence of steps that still fails the same way is
// printed with its command and what each of its steps did. The sanitizer reports are looked for
// in the folder of ASAN_OPTIONS' log_path (scripts/monkey.sh sets it).
//
// --plant crash:17 or stall:17 plants a fault after that step, for the test that the run finds it.
// Other options: --stall-limit SECONDS (the event loop must turn within it; 1), --no-shrink,
// --shrink-tries N (40), --shrink-minutes M (15), --verbose (every step's line), --scratch FOLDER (a new temporary folder).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/document_commands.h"
#include "monkey_run.h"
#include "monkey_steps.h"
#include "viewcore/command_table.h"

namespace {

struct COptions {
  monkey::CRunOptions run;
  std::vector<std::uint64_t> seeds;
  bool child = false;
  bool shrink = true;
  int shrinkTries = 40;
  double shrinkMinutes = 15;  // the shrinking stops trying after this long
};

bool ParseArguments(const QStringList& args, COptions& o) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
    bool ok = true;
    if (a == QLatin1String("--seed")) {
      o.seeds = {value().toULongLong(&ok)};
    } else if (a == QLatin1String("--seeds")) {
      o.seeds.clear();
      for (const QString& s : value().split(QLatin1Char(','), Qt::SkipEmptyParts)) o.seeds.push_back(s.toULongLong(&ok));
    } else if (a == QLatin1String("--steps")) {
      o.run.steps = value().toInt(&ok);
    } else if (a == QLatin1String("--minutes")) {
      o.run.minutes = value().toDouble(&ok);
      if (o.run.steps == 1000) o.run.steps = 100000000;
    } else if (a == QLatin1String("--from-step")) {
      o.run.firstStep = value().toInt(&ok);
    } else if (a == QLatin1String("--replay")) {
      ok = monkey::ParseIndices(value().toStdString(), o.run.replay);
    } else if (a == QLatin1String("--stall-limit")) {
      o.run.stallLimitSeconds = value().toDouble(&ok);
    } else if (a == QLatin1String("--scratch")) {
      o.run.scratch = value().toStdString();
    } else if (a == QLatin1String("--shrink-tries")) {
      o.shrinkTries = value().toInt(&ok);
    } else if (a == QLatin1String("--shrink-minutes")) {
      o.shrinkMinutes = value().toDouble(&ok);
    } else if (a == QLatin1String("--plant")) {
      // KIND:STEP, a fault planted to show that the run finds it (monkey_run.h).
      const QString planted = value();
      o.run.plant = planted.section(QLatin1Char(':'), 0, 0).toStdString();
      o.run.plantStep = planted.section(QLatin1Char(':'), 1, 1).toInt(&ok);
      ok = ok && (o.run.plant == "crash" || o.run.plant == "stall");
    } else if (a == QLatin1String("--no-shrink")) {
      o.shrink = false;
    } else if (a == QLatin1String("--verbose")) {
      o.run.verbose = true;
    } else if (a == QLatin1String("--child")) {
      o.child = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "kelvor_monkey: cannot use the argument \"%s\"\n", qPrintable(a));
      return false;
    }
  }
  if (o.seeds.empty()) o.seeds = {1};
  return true;
}

// What one child process did.
struct CChildResult {
  bool failed = false;
  QString kind;      // "check:<name>", "crash", "sanitizer"
  QString reason;
  int step = -1;     // the failing step (or the last one started)
  QStringList did;   // "@did" lines
  QStringList summary;
  QStringList newReports;
};

QString ReportsFolder() {
  const QString options = qEnvironmentVariable("ASAN_OPTIONS");
  for (const QString& part : options.split(QLatin1Char(':')))
    if (part.startsWith(QLatin1String("log_path="))) return QFileInfo(part.mid(9)).absolutePath();
  return {};
}

QStringList Reports(const QString& folder) {
  return folder.isEmpty() ? QStringList() : QDir(folder).entryList(QDir::Files, QDir::Name);
}

CChildResult RunChild(const COptions& o, std::uint64_t seed, const std::vector<int>* replay, bool echo) {
  QStringList args{QStringLiteral("--child"), QStringLiteral("--seed"), QString::number(seed),
                   QStringLiteral("--stall-limit"), QString::number(o.run.stallLimitSeconds)};
  if (replay) {
    args << QStringLiteral("--replay") << QString::fromStdString(monkey::FormatIndices(*replay));
  } else {
    args << QStringLiteral("--steps") << QString::number(o.run.steps);
    if (o.run.firstStep > 0) args << QStringLiteral("--from-step") << QString::number(o.run.firstStep);
    if (o.run.minutes > 0) args << QStringLiteral("--minutes") << QString::number(o.run.minutes);
  }
  if (o.run.verbose) args << QStringLiteral("--verbose");
  if (!o.run.plant.empty())
    args << QStringLiteral("--plant") << QStringLiteral("%1:%2").arg(QString::fromStdString(o.run.plant)).arg(o.run.plantStep);
  const QString reports = ReportsFolder();
  const QStringList before = Reports(reports);
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), args);
  CChildResult r;
  QByteArray pending;
  auto take = [&](const QByteArray& line) {
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.startsWith(QLatin1String("@step "))) {
      // After a failure (a stall is told from another thread) the step stays the failing one.
      if (!r.failed) r.step = text.section(QLatin1Char(' '), 1, 1).toInt();
      if (o.run.verbose && echo) std::printf("%s\n", qPrintable(text));
      else if (echo && r.step > 0 && r.step % 1000 == 0) std::printf("monkey: step %d\n", r.step);
    } else if (text.startsWith(QLatin1String("@did "))) {
      r.did << text.mid(5);
      if (r.did.size() > 400) r.did.removeFirst();
      if (o.run.verbose && echo) std::printf("  %s\n", qPrintable(text.mid(5)));
    } else if (text.startsWith(QLatin1String("@fail "))) {
      r.failed = true;
      r.step = text.section(QLatin1Char(' '), 1, 1).toInt();
      const QString rest = text.section(QLatin1Char(' '), 2);
      r.kind = QStringLiteral("check:") + rest.section(QLatin1Char(':'), 0, 0);
      r.reason = rest;
      if (echo) std::printf("%s\n", qPrintable(text));
    } else if (text.startsWith(QLatin1String("@summary ")) || text.startsWith(QLatin1String("@warning "))) {
      r.summary << text;
    } else if (echo && !text.isEmpty()) {
      std::printf("  | %s\n", qPrintable(text));
    }
    std::fflush(stdout);
  };
  while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
    child.waitForReadyRead(200);
    pending += child.readAll();
    qsizetype nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      take(pending.left(nl));
      pending.remove(0, nl + 1);
    }
    if (child.state() == QProcess::NotRunning && child.bytesAvailable() == 0) break;
  }
  if (!pending.isEmpty()) take(pending);
  for (const QString& report : Reports(reports))
    if (!before.contains(report)) r.newReports << QDir(reports).filePath(report);
  const bool crashed = child.exitStatus() != QProcess::NormalExit || (child.exitCode() != 0 && !r.failed);
  if (!r.newReports.isEmpty()) {
    r.failed = true;
    r.kind = QStringLiteral("sanitizer");
    QFile file(r.newReports.first());
    QString summary;
    if (file.open(QIODevice::ReadOnly))
      for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("SUMMARY:")) summary = QString::fromUtf8(line);
    r.reason = summary.isEmpty() ? QStringLiteral("a sanitizer report: ") + r.newReports.first() : summary;
  } else if (crashed) {
    r.failed = true;
    r.kind = QStringLiteral("crash");
    r.reason = child.exitStatus() != QProcess::NormalExit ? QStringLiteral("the program died (%1)").arg(child.errorString())
                                                           : QStringLiteral("the program ended with code %1").arg(child.exitCode());
  }
  return r;
}

int Supervise(const COptions& o) {
  std::set<int> commands, views;
  int steps = 0, failures = 0, failedSeeds = 0, userCommands = 0;
  for (const CCommandInfo& c : CommandTable()) userCommands += c.text != nullptr;
  const bool timed = o.run.minutes > 0;
  for (std::uint64_t seed : o.seeds) {
    std::printf("monkey: seed %llu, %s\n", static_cast<unsigned long long>(seed),
                timed ? qPrintable(QStringLiteral("%1 minutes").arg(o.run.minutes))
                      : qPrintable(QStringLiteral("%1 steps").arg(o.run.steps)));
    std::fflush(stdout);
    // A timed run goes on after a finding, from the next step in a new program: its time is
    // spent running, and each finding keeps a replay of its own.
    // The time spent running steps: shrinking does not count.
    double spentMs = 0;
    int from = o.run.firstStep;
    for (;;) {
      COptions part = o;
      part.run.firstStep = from;
      if (timed) part.run.minutes = o.run.minutes - spentMs / 60000.0;
      QElapsedTimer running;
      running.start();
      const CChildResult r = RunChild(part, seed, o.run.replay.empty() ? nullptr : &o.run.replay, true);
      spentMs += static_cast<double>(running.elapsed());
      bool counted = false;
      for (const QString& line : r.summary) {
        std::printf("  %s\n", qPrintable(line));
        if (line.startsWith(QLatin1String("@summary steps "))) {
          steps += line.section(QLatin1Char(' '), 2, 2).toInt();
          counted = true;
        }
        if (line.startsWith(QLatin1String("@summary commands-reached ")))
          for (const QString& id : line.section(QLatin1Char(' '), 2).split(QLatin1Char(','), Qt::SkipEmptyParts)) commands.insert(id.toInt());
        if (line.startsWith(QLatin1String("@summary views-reached ")))
          for (const QString& id : line.section(QLatin1Char(' '), 2).split(QLatin1Char(','), Qt::SkipEmptyParts)) views.insert(id.toInt());
      }
      if (!r.failed) break;
      ++failures;
      if (from == o.run.firstStep) ++failedSeeds;  // its first finding
      if (!counted) steps += r.step - from + 1;
      std::printf("monkey: FAILED seed %llu at step %d: %s (%s)\n", static_cast<unsigned long long>(seed), r.step,
                  qPrintable(r.reason), qPrintable(r.kind));
      for (const QString& report : r.newReports) std::printf("monkey: sanitizer report %s\n", qPrintable(report));
      std::printf("monkey: the last steps:\n");
      for (qsizetype i = std::max<qsizetype>(0, r.did.size() - 8); i < r.did.size(); ++i) std::printf("    %s\n", qPrintable(r.did[i]));
      std::printf("monkey: replay: kelvor_monkey --seed %llu %s--steps %d\n", static_cast<unsigned long long>(seed),
                  from > 0 ? qPrintable(QStringLiteral("--from-step %1 ").arg(from)) : "", r.step - from + 1);
      std::fflush(stdout);
      if (o.shrink && r.step >= 0) {
        std::vector<int> all;
        if (!o.run.replay.empty()) {
          for (int i : o.run.replay)
            if (i <= r.step) all.push_back(i);
        } else {
          for (int i = from; i <= r.step; ++i) all.push_back(i);
        }
        int tries = 0;
        QElapsedTimer shrinking;
        shrinking.start();
        const std::vector<int> shrunk = monkey::ShrinkFailing(
            all,
            [&](const std::vector<int>& subset) {
              if (shrinking.elapsed() > o.shrinkMinutes * 60000) return false;
              const CChildResult again = RunChild(o, seed, &subset, false);
              ++tries;
              const bool same = again.failed && again.kind == r.kind;
              std::printf("monkey: shrinking, try %d: %zu steps %s\n", tries, subset.size(), same ? "fail" : "pass");
              std::fflush(stdout);
              return same;
            },
            o.shrinkTries);
        const CChildResult last = RunChild(o, seed, &shrunk, false);
        std::printf("monkey: shrunk to %zu steps (%s): kelvor_monkey --seed %llu --replay %s\n", shrunk.size(),
                    last.failed && last.kind == r.kind ? "fails the same way" : "did not fail again this time",
                    static_cast<unsigned long long>(seed), monkey::FormatIndices(shrunk).c_str());
        for (const QString& did : last.did) std::printf("    %s\n", qPrintable(did));
        if (last.failed) std::printf("    => %s\n", qPrintable(last.reason));
        std::fflush(stdout);
      }
      if (!timed || !o.run.replay.empty() || spentMs > (o.run.minutes - 0.25) * 60000) break;
      from = r.step + 1;
      std::printf("monkey: going on from step %d\n", from);
    }
  }
  int reached = 0, reachedUser = 0;
  for (const CCommandInfo& c : CommandTable())
    if (commands.count(c.id)) {
      ++reached;
      reachedUser += c.text != nullptr;
    }
  std::printf("monkey: %d steps over %zu seed(s); commands reached %d of %zu (with a menu text %d of %d); "
              "view kinds reached %zu of %d; %d failure(s)\n",
              steps, o.seeds.size(), reached, CommandTable().size(), reachedUser, userCommands, views.size(),
              ViewTypeUndoHistory - ViewTypeNetworkLayout + 1, failures);
  std::printf("%d passed, %d failed\n", static_cast<int>(o.seeds.size()) - failedSeeds, failedSeeds);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  bool child = false;
  for (int i = 1; i < argc; ++i) child = child || std::string(argv[i]) == "--child";
  if (!child) {
    QCoreApplication core(argc, argv);
    COptions o;
    if (!ParseArguments(QCoreApplication::arguments(), o)) return 2;
    return Supervise(o);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Dravemoor"));
  QApplication::setApplicationName(QStringLiteral("Kelvor 2"));
  COptions o;
  if (!ParseArguments(QCoreApplication::arguments(), o)) return 2;
  o.run.seed = o.seeds.front();
  QTemporaryDir scratch(QDir::temp().filePath(QStringLiteral("kelvor-monkey-XXXXXX")));
  if (o.run.scratch.empty()) o.run.scratch = scratch.path().toStdString();
  return monkey::RunMonkey(o.run);
}
