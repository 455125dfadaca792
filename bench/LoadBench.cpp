// Many workstations at once against the shared server: N concurrent sessions (N = 1, 10, 50, 200),
// each its own login, against a throw-away cluster with 200 and with 5,000 users in SYSUSER,
// directly and through PgBouncer. Each row is run four ways for SECONDS_PER_RUN:
//   kept         a host that stays open: one connection per session, looping opening the dialog
//                (the access mode, the site's policies, the load of its 33 properties) and OK (saving them changed)
//   per session  each round connecting, finding the user, opening, OK and closing
//   pgbench      PostgreSQL's own client running the same function calls with each pattern (a
//                pgbench process per login, -C for a connection per session), the database's own
//                rate for what the program asks
// It prints OKs per second of each, the ratio to pgbench's, the median and 99th percentile wall time
// of an opening (connecting included) and of an OK per session, and the round trips each takes;
// each row runs on the 200 and the 5,000 users' sites one right after the other, the first taking
// turns; the table is the median of ROUNDS rounds (single runs on a shared machine differ widely),
// with the spread; and an OK on the embedded server, to compare with.
//
//   bench_userprop_load [SECONDS_PER_RUN [ROUNDS]]     (3 seconds, 3 rounds by default)
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <memory>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "tests/support/PgBouncer.h"
#include "tests/support/PostgresCluster.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProperties = 33;
constexpr int kSessions[] = {1, 10, 50, 200};
constexpr int kMaxSessions = 200;

QString Login(int session) { return QStringLiteral("bench_s%1").arg(session + 1); }
QString Key(int k) { return QStringLiteral("Bench.Page%1.Key%2").arg(k / 11).arg(k % 11); }

QString AccessRequest() { return QStringLiteral("<REFERENCE ref_name=\"USERPROP\" action=\"access\"/>"); }
QString PolicyRequest() { return QStringLiteral("<REFERENCE ref_name=\"USERPROP\" action=\"policy\"/>"); }

QString LoadRequest() {
  XmlDocument request;
  request.LoadXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"/>"));
  for (int k = 0; k < kProperties; ++k)
    request.DocumentElement().AppendElement(QStringLiteral("SYSPARAM")).SetAttribute(QStringLiteral("NAME"), Key(k));
  return request.XML();
}

// Every property changed since the opening, as an OK after the user edited each one.
QString SaveRequest(std::int64_t userId, int round) {
  XmlDocument request;
  request.LoadXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"/>"));
  for (int k = 0; k < kProperties; ++k) {
    XmlElement item = request.DocumentElement().AppendElement(QStringLiteral("SYSPARAM"));
    item.SetAttribute(QStringLiteral("NAME"), Key(k));
    item.SetAttribute(QStringLiteral("SYSUSER_ID"), QString::number(userId));
    item.SetAttribute(QStringLiteral("CHANGED"), QStringLiteral("1"));
    PutTextCDATA(item, QStringLiteral("PARAM_VALUE"), QStringLiteral("value %1 of round %2").arg(k).arg(round));
  }
  return request.XML();
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t index =
      std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
  return values[index];
}

struct RunFigures {
  int oks = 0;
  double seconds = 0;
  std::vector<double> openings, okTimes;
  long long connectTrips = 0, openingTrips = 0, okTrips = 0;
  std::string failure;
};

// `sessions` threads, each a workstation of its own login, cycling until the time is up: with a
// connection kept, each opening and OK on the one connection; else each round a session of its own.
RunFigures Run(const std::function<QString(int)>& conninfo, int sessions, double seconds, bool kept) {
  RunFigures figures;
  std::mutex merge;
  std::latch start(sessions + 1);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const QString access = AccessRequest(), policy = PolicyRequest(), load = LoadRequest();
  for (int session = 0; session < sessions; ++session) {
    threads.emplace_back([&, session] {
      RunFigures own;
      start.arrive_and_wait();
      try {
        std::unique_ptr<PostgresServer> open;
        for (int round = 0; !stop || round == 0; ++round) {
          const Clock::time_point begun = Clock::now();
          if (!kept || !open) open = std::make_unique<PostgresServer>(conninfo(session));
          PostgresServer& server = *open;
          const long long connected = server.RoundTrips();
          server.ExecXML(access);
          server.ExecXML(policy);
          server.ExecXML(load);
          const Clock::time_point opened = Clock::now();
          const long long afterOpening = server.RoundTrips();
          const QString save = SaveRequest(server.SessionUserId(), round);
          const Clock::time_point okBegun = Clock::now();
          server.ExecXML(save);
          const Clock::time_point saved = Clock::now();
          own.openings.push_back(Ms(opened - begun));
          own.okTimes.push_back(Ms(saved - okBegun));
          if (!kept) own.connectTrips = connected;
          own.openingTrips = afterOpening - connected;
          own.okTrips = server.RoundTrips() - afterOpening;
          ++own.oks;
        }
      } catch (const std::exception& e) {
        own.failure = e.what();
      }
      const std::lock_guard lock(merge);
      figures.oks += own.oks;
      figures.openings.insert(figures.openings.end(), own.openings.begin(), own.openings.end());
      figures.okTimes.insert(figures.okTimes.end(), own.okTimes.begin(), own.okTimes.end());
      figures.connectTrips = std::max(figures.connectTrips, own.connectTrips);
      figures.openingTrips = own.openingTrips;
      figures.okTrips = own.okTrips;
      if (figures.failure.empty()) figures.failure = own.failure;
    });
  }
  start.arrive_and_wait();
  const Clock::time_point begun = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (std::thread& thread : threads) thread.join();
  figures.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
  return figures;
}

// A site in use: the schema and `users` SYSUSER rows, the first kMaxSessions of them the logins,
// each user with his 33 properties stored. The statistics are those of the site as it stands: made
// over empty tables, they would tell the planner that a user has every row of SYSPARAM.
QString CreateSite(int users) {
  PostgresCluster& cluster = PostgresCluster::Shared();
  const QString database = cluster.CreateDatabase();
  PostgresConnection owner(cluster.Conninfo(database, database));
  InstallPostgresSchema(owner);
  owner.Exec(
      "INSERT INTO SYSUSER (SYSUSER_ID, LOGIN) SELECT g, CASE WHEN g <= $2::int THEN 'bench_s' || g "
      "ELSE 'elsewhere_' || g END FROM generate_series(1, $1::int) AS g",
      {QString::number(users), QString::number(kMaxSessions)});
  owner.Exec(
      "INSERT INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) SELECT u, 'Bench.Page' || (k / 11) || '.Key' || "
      "(k % 11), 'stored value ' || k FROM generate_series(1, $1::int) AS u, generate_series(0, $2::int - 1) AS k",
      {QString::number(users), QString::number(kProperties)});
  owner.ExecAlone("VACUUM ANALYZE");
  return database;
}

// The embedded server's OK of the same 33 properties, timed as on the shared server: each round a
// session of its own that opens the file, opens as the dialog does, and saves.
double EmbeddedOkMs(double seconds) {
  QTemporaryDir folder;
  const QString access = AccessRequest(), load = LoadRequest();
  std::vector<double> times;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (int round = 0; Clock::now() < end; ++round) {
    EmbeddedServer server(folder.path(), 1);
    server.ExecXML(access);
    server.ExecXML(load);
    const QString save = SaveRequest(1, round);
    const Clock::time_point begun = Clock::now();
    server.ExecXML(save);
    times.push_back(Ms(Clock::now() - begun));
  }
  return Percentile(times, 0.5);
}

// The same calls as an opening and an OK, for pgbench: the values differ from round to round.
QString PgbenchScript(bool perSession) {
  QString names, values;
  for (int k = 0; k < kProperties; ++k) {
    names += (k ? QStringLiteral(",") : QString()) + u'"' + Key(k) + u'"';
    values +=
        (k ? QStringLiteral(",") : QString()) +
        QStringLiteral("{\"name\":\"%1\",\"value\":\"value %2 of round ' || CAST(:r AS text) || '\",\"changed\": true}")
            .arg(Key(k))
            .arg(k);
  }
  QString script = QStringLiteral("\\set r random(1, 1000000000)\n");
  if (perSession) script += QStringLiteral("SELECT sysuser_id, schema_version FROM userprop.userprop_session();\n");
  script += QStringLiteral("SELECT access_mode FROM userprop.userprop_session('USERPROP');\n");
  script +=
      QStringLiteral("SELECT name, param_value FROM userprop.userprop_load('[%1]') ORDER BY asked_at;\n").arg(names);
  script += QStringLiteral("SELECT userprop.userprop_save(CAST('[%1]' AS json));\n").arg(values);
  return script;
}

// One pgbench process per session, each its own login, as the program's sessions are; their
// transactions per second (each an opening and an OK) summed.
double Pgbench(const QString& host, int port, const QString& database, int sessions, double seconds,
               const QString& script, bool perSession) {
  std::vector<std::unique_ptr<QProcess>> runs;
  for (int session = 0; session < sessions; ++session) {
    auto process = std::make_unique<QProcess>();
    QStringList arguments{QStringLiteral("-n"),
                          QStringLiteral("-M"),
                          QStringLiteral("extended"),
                          QStringLiteral("-c"),
                          QStringLiteral("1"),
                          QStringLiteral("-j"),
                          QStringLiteral("1"),
                          QStringLiteral("-T"),
                          QString::number(std::max(1, static_cast<int>(std::lround(seconds)))),
                          QStringLiteral("-f"),
                          script,
                          QStringLiteral("-h"),
                          host,
                          QStringLiteral("-p"),
                          QString::number(port),
                          QStringLiteral("-U"),
                          Login(session)};
    if (perSession) arguments << QStringLiteral("-C");
    arguments << database;
    process->start(PostgresCluster::Shared().Program(QStringLiteral("pgbench")), arguments);
    runs.push_back(std::move(process));
  }
  static const QRegularExpression tps(QStringLiteral("tps = ([0-9.]+)"));
  double total = 0;
  for (const auto& process : runs) {
    process->waitForFinished(std::lround(seconds * 1000) + 120000);
    const QString out = QString::fromLocal8Bit(process->readAllStandardOutput());
    const QRegularExpressionMatch found = tps.match(out);
    if (!found.hasMatch()) {
      std::printf("       pgbench failed: %s\n", process->readAllStandardError().left(300).constData());
      continue;
    }
    total += found.captured(1).toDouble();
  }
  return total;
}

struct Row {
  std::vector<double> kept, session, pgKept, pgSession, openP50, openP99, okP50, okP99;
  long long connectTrips = 0, openingTrips = 0, okTrips = 0;
};

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// Where the sessions of a path reach a site: the program's connection strings, and pgbench's socket.
struct Endpoint {
  std::function<QString(int)> conninfo;
  QString host;
  int port;
};

// A site in use with a pooler of its own, so that the server connections it keeps go with it. Each
// workstation is a login of its own, so each has a pool of its own: one server connection.
struct Site {
  Site(int users, const QStringList& logins)
      : users(users), database(CreateSite(users)), pooler(std::make_unique<PgBouncer>(logins, 1)) {}
  Endpoint Reached(bool pooled) const {
    const PostgresCluster& cluster = PostgresCluster::Shared();
    if (pooled)
      return {[this](int session) { return pooler->Conninfo(database, Login(session)); }, pooler->SocketFolder(),
              pooler->Port()};
    return {[this, &cluster](int session) { return cluster.Conninfo(database, Login(session)); },
            cluster.SocketFolder(), cluster.Port()};
  }
  int users;
  QString database;
  std::unique_ptr<PgBouncer> pooler;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const double seconds = argc > 1 ? std::max(0.5, QString::fromLocal8Bit(argv[1]).toDouble()) : 3.0;
  const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
  PostgresCluster& cluster = PostgresCluster::Shared();
  {
    // Room for every session at once, pgbench's reconnections, the server connections each site's
    // pooler keeps, and the administrator; the buffers PostgreSQL has by default, where the tests'
    // clusters make do with the least.
    PostgresConnection admin(cluster.Conninfo(QStringLiteral("postgres")));
    admin.ExecAlone("ALTER SYSTEM SET max_connections = 700");
    admin.ExecAlone("ALTER SYSTEM SET shared_buffers = '128MB'");
  }
  cluster.Restart();
  QStringList logins;
  for (int session = 0; session < kMaxSessions; ++session) {
    cluster.EnsureUserLogin(Login(session));
    logins << Login(session);
  }
  QTemporaryDir scripts;
  const QString keptScript = scripts.filePath(QStringLiteral("kept.sql"));
  const QString sessionScript = scripts.filePath(QStringLiteral("session.sql"));
  for (const auto& [path, perSession] : {std::pair{keptScript, false}, std::pair{sessionScript, true}}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(PgbenchScript(perSession).toUtf8()) < 0) return 1;
  }

  const double embeddedOk = EmbeddedOkMs(seconds);
  std::printf("embedded server: OK of %d properties, median %.3f ms\n\n", kProperties, embeddedOk);
  {
    // The first site after the restart met cold caches, and its rows ran slower than the same rows
    // of every later round: a site of its own warms both paths, and counts for nothing.
    const Site warming(200, logins);
    for (const bool pooled : {false, true}) Run(warming.Reached(pooled).conninfo, 10, seconds, true);
  }
  std::map<std::tuple<int, std::string, int>, Row> table;
  for (int round = 1; round <= rounds; ++round) {
    // Both sites side by side, and each row run on one right after the other, the first of them
    // taking turns from round to round: what the machine's other work does to a run then falls on
    // both sizes alike, where a round of one size after a round of the other met different machines.
    std::vector<std::unique_ptr<Site>> sites;
    for (int users : {200, 5000}) sites.push_back(std::make_unique<Site>(users, logins));
    if (round % 2 == 0) std::reverse(sites.begin(), sites.end());
    for (const char* path : {"direct", "pgbouncer"}) {
      const bool pooled = std::string(path) == "pgbouncer";
      for (int sessions : kSessions) {
        for (const auto& site : sites) {
          const Endpoint reached = site->Reached(pooled);
          Row& row = table[{site->users, path, sessions}];
          const RunFigures kept = Run(reached.conninfo, sessions, seconds, true);
          const RunFigures session = Run(reached.conninfo, sessions, seconds, false);
          row.kept.push_back(kept.oks / kept.seconds);
          row.session.push_back(session.oks / session.seconds);
          row.pgKept.push_back(
              Pgbench(reached.host, reached.port, site->database, sessions, seconds, keptScript, false));
          row.pgSession.push_back(
              Pgbench(reached.host, reached.port, site->database, sessions, seconds, sessionScript, true));
          row.openP50.push_back(Percentile(session.openings, 0.5));
          row.openP99.push_back(Percentile(session.openings, 0.99));
          row.okP50.push_back(Percentile(session.okTimes, 0.5));
          row.okP99.push_back(Percentile(session.okTimes, 0.99));
          row.connectTrips = session.connectTrips;
          row.openingTrips = session.openingTrips;
          row.okTrips = session.okTrips;
          for (const RunFigures* figures : {&kept, &session}) {
            if (!figures->failure.empty()) std::printf("       a session failed: %s\n", figures->failure.c_str());
          }
          std::printf("round %d: %5d %-9s %4d kept %7.0f (pgbench %7.0f)  per session %7.0f (pgbench %7.0f)\n", round,
                      site->users, path, sessions, row.kept.back(), row.pgKept.back(), row.session.back(),
                      row.pgSession.back());
          std::fflush(stdout);
        }
      }
    }
  }

  std::printf("\nmedian of %d rounds (OKs per second; ratio: the program's to pgbench's)\n", rounds);
  std::printf("%-6s %-9s %4s %9s %9s %6s %9s %9s %6s %15s %15s %9s\n", "users", "path", "N", "kept", "pgbench", "ratio",
              "session", "pgbench-C", "ratio", "opening p50/p99", "OK p50/p99", "trips");
  for (const auto& [key, row] : table) {
    const auto& [users, path, sessions] = key;
    std::printf("%-6d %-9s %4d %9.0f %9.0f %6.2f %9.0f %9.0f %6.2f %7.1f/%-7.1f %7.1f/%-7.1f %3lld/%lld/%lld\n", users,
                path.c_str(), sessions, Median(row.kept), Median(row.pgKept),
                Median(row.kept) / std::max(1.0, Median(row.pgKept)), Median(row.session), Median(row.pgSession),
                Median(row.session) / std::max(1.0, Median(row.pgSession)), Median(row.openP50), Median(row.openP99),
                Median(row.okP50), Median(row.okP99), row.connectTrips, row.openingTrips, row.okTrips);
  }
  std::printf("\n5,000 users against 200, median OKs per second (each round's figures in brackets)\n");
  for (const auto& [key, row] : table) {
    const auto& [users, path, sessions] = key;
    if (users != 5000) continue;
    const Row& few = table[{200, path, sessions}];
    const auto list = [](const std::vector<double>& values) {
      std::string text;
      for (double value : values) text += (text.empty() ? "" : " ") + std::to_string(std::lround(value));
      return text;
    };
    std::printf("%-9s %4d kept %+6.1f%% [%s | %s]  per session %+6.1f%% [%s | %s]\n", path.c_str(), sessions,
                100 * (Median(row.kept) / Median(few.kept) - 1), list(few.kept).c_str(), list(row.kept).c_str(),
                100 * (Median(row.session) / Median(few.session) - 1), list(few.session).c_str(),
                list(row.session).c_str());
  }
  return 0;
}
