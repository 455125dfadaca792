// Many workstations at once against the shared server: N concurrent sessions (N = 1, 10, 50, 200),
// each in a loop connecting, opening as the dialog does (the access mode, the site's policies, then
// the load of its 33 properties), saving the 33 properties changed, and closing, against a throw-away cluster with 200
// and with 5,000 users in SYSUSER. It prints OKs per second, the median and the 99th percentile of
// the wall time of an opening (connecting included) and of an OK, and the round trips (waits for
// the server's answer, logging in not counted) each takes; and an OK of the same 33 properties on the embedded server, to compare with.
//
//   bench_userprop_load [SECONDS_PER_RUN]     (3 by default)
#include <QCoreApplication>
#include <QTemporaryDir>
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

// `sessions` threads, each a workstation of its own login, cycling until the time is up.
RunFigures Run(const std::function<QString(int)>& conninfo, int sessions, double seconds) {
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
        for (int round = 0; !stop || round == 0; ++round) {
          const Clock::time_point begun = Clock::now();
          PostgresServer server(conninfo(session));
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
          own.connectTrips = connected;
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
      figures.connectTrips = own.connectTrips;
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

// A database with the schema and `users` SYSUSER rows, the first kMaxSessions of them the logins.
QString CreateSite(int users) {
  PostgresCluster& cluster = PostgresCluster::Shared();
  const QString database = cluster.CreateDatabase();
  PostgresConnection owner(cluster.Conninfo(database, database));
  InstallPostgresSchema(owner);
  owner.Exec(
      "INSERT INTO SYSUSER (SYSUSER_ID, LOGIN) SELECT g, CASE WHEN g <= $2::int THEN 'bench_s' || g "
      "ELSE 'elsewhere_' || g END FROM generate_series(1, $1::int) AS g",
      {QString::number(users), QString::number(kMaxSessions)});
  owner.Exec("ANALYZE");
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const double seconds = argc > 1 ? std::max(0.5, QString::fromLocal8Bit(argv[1]).toDouble()) : 3.0;
  PostgresCluster& cluster = PostgresCluster::Shared();
  {
    // Room for every session at once, and for the administrator.
    PostgresConnection admin(cluster.Conninfo(QStringLiteral("postgres")));
    admin.ExecAlone("ALTER SYSTEM SET max_connections = 260");
  }
  cluster.Restart();
  QStringList logins;
  for (int session = 0; session < kMaxSessions; ++session) {
    cluster.EnsureUserLogin(Login(session));
    logins << Login(session);
  }

  const double embeddedOk = EmbeddedOkMs(seconds);
  std::printf("embedded server: OK of %d properties, median %.3f ms\n\n", kProperties, embeddedOk);
  std::printf("%-6s %-9s %4s %9s %14s %14s %12s %12s %17s\n", "users", "path", "N", "OKs/s", "opening p50 ms",
              "opening p99 ms", "OK p50 ms", "OK p99 ms", "trips who/open/OK");
  for (int users : {200, 5000}) {
    const QString database = CreateSite(users);
    // Each workstation is a login of its own, so each has a pool of its own: one server connection.
    // A pooler per site, so that the server connections it keeps go with it.
    const PgBouncer pooler(logins, 1);
    struct Path {
      const char* name;
      std::function<QString(int)> conninfo;
    };
    const Path paths[] = {
        {"direct", [&](int session) { return cluster.Conninfo(database, Login(session)); }},
        {"pgbouncer", [&](int session) { return pooler.Conninfo(database, Login(session)); }},
    };
    for (const Path& path : paths) {
      for (int sessions : kSessions) {
        const RunFigures figures = Run(path.conninfo, sessions, seconds);
        std::printf("%-6d %-9s %4d %9.0f %14.2f %14.2f %12.2f %12.2f %7llu/%llu/%llu\n", users, path.name, sessions,
                    figures.oks / figures.seconds, Percentile(figures.openings, 0.5),
                    Percentile(figures.openings, 0.99), Percentile(figures.okTimes, 0.5),
                    Percentile(figures.okTimes, 0.99), static_cast<unsigned long long>(figures.connectTrips),
                    static_cast<unsigned long long>(figures.openingTrips),
                    static_cast<unsigned long long>(figures.okTrips));
        if (!figures.failure.empty()) std::printf("       a session failed: %s\n", figures.failure.c_str());
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
