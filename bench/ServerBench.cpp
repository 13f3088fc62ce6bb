// The dictionary server over loopback.
// 1. Loading a 65,535-row, 8-language dictionary from gfds with TVxGDSLink, against a raw
//    TCP transfer of the same reply bytes and against a bare ping-pong of the same requests
//    and replies (the floor of a client that waits for each reply: one round trip a row).
//    Goal: within 1.5x of the ping-pong. The link sends rows ahead to gfds, which says it
//    answers them in order, so it can come in under that floor.
// 2. 50 concurrent clients, each saving and loading its own dictionary through one gfds
//    (SQLite) or two gfds over one PostgreSQL database, against the same saves written
//    straight into the store by 50 writers (SQLite: one at a time; PostgreSQL: a connection
//    each). Goal: within 2x. Afterwards each dictionary equals its last acknowledged save
//    and no load saw two versions.
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gfds/GfdsProcess.h"
#include "gfds/Store.h"
#include "server/GDSLink.h"

namespace {

using namespace pd;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 65535;
constexpr int kLanguages = 8;
constexpr int kClients = 50;
constexpr int kClientRows = 500;

// The salt marks the version of a save: row 0 with salt 2 starts with "Native text of row 0/2",
// and salt 0 adds nothing. The translations do not carry it, so the first text alone tells two
// versions apart.
std::vector<std::string> RowTexts(int row, int languages, int salt = 0) {
  std::vector<std::string> t;
  t.push_back("Native text of row " + std::to_string(row) + (salt ? "/" + std::to_string(salt) : ""));
  for (int l = 1; l < languages; ++l) t.push_back("Translation " + std::to_string(l) + " of row " + std::to_string(row));
  return t;
}

TVxLanguage Lang(int i) {
  TVxLanguage l;
  l.PrimaryLanguage = i == 0 ? 9 : 7 + i;
  l.CodePage = 1252;
  l.Name = "Language " + std::to_string(i);
  return l;
}

void Login(TVxGDSLink& link, std::uint16_t port) {
  link.SetAddress("127.0.0.1:" + std::to_string(port));
  link.UserName = "master";
  link.Password = "secret";
  link.Timeout = 30000;
  link.Connect(mtAnsi, 1, 1252, "4");
}

// A save is a fixed sequence: open for editing, languages, rows, info, then Post. The number of
// rows is given up front and the callback supplies the texts by row number. Concurrent takes a
// return without an exception as the acknowledgement.
void Save(TVxGDSLink& link, const std::string& name, int rows, int languages, int salt) {
  link.EditDictionary(name, 1, 1, 3, 0);
  for (int i = 0; i < languages; ++i) link.UpdateLanguage(Lang(i));
  link.UpdateTranslations(rows, [&](int r, std::vector<std::string>& texts, const TVxContext*& context) {
    texts = RowTexts(r, languages, salt);
    context = nullptr;
  });
  link.UpdateInfo("", "", {});
  link.Post();
}

// Returns the count the server reports, not the number of rows delivered. firstNative is set from
// row 0 and keeps its old value when that row does not arrive, so callers pass in an empty string.
int Load(TVxGDSLink& link, const std::string& name, std::string* firstNative = nullptr) {
  link.SetRemoteDictionaryName(name);
  link.OpenDictionary(true);
  const int languages = link.LanguageCount();
  for (int i = 0; i < languages; ++i) link.GetLanguage(i);
  const int rows = link.TranslationCount();
  link.GetTranslations(0, rows, languages, [&](int r, std::vector<std::string>& t, TVxContext&) {
    if (r == 0 && firstNative) *firstNative = t[0];
  });
  link.CloseDictionary();
  return rows;
}

// A loopback peer for the baselines.
struct TPeer {
  int listenFd = -1;
  std::uint16_t port = 0;
  TPeer() {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // The port is left at zero, so the system picks a free one and getsockname reads it back
    // below. As the socket already listens here, a client can connect before the peer's thread
    // reaches accept.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listenFd, 1);
    socklen_t len = sizeof a;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~TPeer() { ::close(listenFd); }
};

// The caller owns the descriptor and closes it. TCP_NODELAY sends small writes at once instead of
// holding them back to be joined.
int ConnectTo(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// The requests and replies of one load, as the wire carries them.
struct TExchange {
  // Both end in a zero byte, which is how the answerer of the ping-pong finds the end of a
  // request.
  std::string Request, Reply;
};

std::vector<TExchange> RecordLoad(std::uint16_t port, const std::string& name) {
  TGftpConnection c;
  c.Socket.SetAddress("127.0.0.1");
  c.Socket.Port = port;
  c.Timeout = 30000;
  c.Open();
  std::vector<TExchange> out;
  auto run = [&](TGftpWriter w) {
    std::string m = w.Message();
    TGftpReply r = c.Exchange(m);
    // Exchange returns the reply already taken apart, so its bytes are put together again: data
    // "8" becomes the digit 0, a space, 8 and a zero byte, four bytes in all; a reply without data
    // takes two.
    std::string reply = "0";
    if (!r.Data.empty()) reply += " " + r.Data;
    reply.push_back('\0');
    out.push_back({m, reply});
    return r;
  };
  TGftpWriter login(mtAnsi);
  login.Command("LOGIN").Text("10").Text("master").Text("secret").Int(1).Text("4").Text("0").Int(1252);
  // Sent without run, so the login is not recorded; the timed load likewise starts after its
  // login.
  c.Exchange(login);
  TGftpWriter open(mtAnsi);
  open.Command("OPEN").Text(name).Bool(true);
  run(open);
  TGftpWriter lc(mtAnsi);
  run(lc.Command("GET LANGUAGECOUNT"));
  for (int i = 0; i < kLanguages; ++i) {
    TGftpWriter w(mtAnsi);
    run(w.Command("GET LANGUAGEDATA").Int(i));
  }
  TGftpWriter tc(mtAnsi);
  run(tc.Command("GET TRANSLATIONCOUNT"));
  // One request a row. With OPEN, the two counts, the eight languages and CLOSE this makes 65,547
  // exchanges.
  for (int r = 0; r < kRows; ++r) {
    TGftpWriter w(mtAnsi);
    run(w.Command("GET TRANSLATIONBYINDEX").Int(r));
  }
  TGftpWriter close(mtAnsi);
  run(close.Command("CLOSE"));
  return out;
}

void LoadBenchmark(benchmark::State& state) {
  test::TGfdsProcess g("bench-load");
  {
    TVxGDSLink link;
    Login(link, g.Port());
    Save(link, "big", kRows, kLanguages, 0);
  }
  const std::vector<TExchange> exchanges = RecordLoad(g.Port(), "big");
  std::string allReplies;
  for (const auto& e : exchanges) allReplies += e.Reply;

  for (auto _ : state) {
    // gfds and the link.
    TVxGDSLink link;
    Login(link, g.Port());
    auto t0 = Clock::now();
    const int rows = Load(link, "big");
    const double load = std::chrono::duration<double>(Clock::now() - t0).count();
    if (rows != kRows) state.SkipWithError("wrong row count");

    // Raw TCP: the same reply bytes in one stream.
    double raw = 0;
    {
      TPeer peer;
      std::thread sender([&] {
        int fd = ::accept(peer.listenFd, nullptr, nullptr);
        std::size_t off = 0;
        // send may take just a part of the buffer, hence the offset. MSG_NOSIGNAL turns a write to
        // a closed peer into an error return, where the signal would end the program.
        while (off < allReplies.size()) {
          ssize_t n = ::send(fd, allReplies.data() + off, allReplies.size() - off, MSG_NOSIGNAL);
          if (n <= 0) break;
          off += static_cast<std::size_t>(n);
        }
        ::close(fd);
      });
      int fd = ConnectTo(peer.port);
      auto r0 = Clock::now();
      std::vector<char> buf(1 << 16);
      std::size_t got = 0;
      while (got < allReplies.size()) {
        ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      raw = std::chrono::duration<double>(Clock::now() - r0).count();
      ::close(fd);
      // The thread uses the peer's socket, so it is joined before the peer goes; destroying a
      // thread that is still joinable would also end the program.
      sender.join();
    }

    // Ping-pong: each request answered with its recorded reply, nothing else done.
    double pingPong = 0;
    {
      TPeer peer;
      std::thread answerer([&] {
        int fd = ::accept(peer.listenFd, nullptr, nullptr);
        // Without this a small reply could wait for the acknowledgement of an earlier one, which
        // would slow the floor and make the link look better than it is.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string in;
        char buf[4096];
        // Answers by position, without looking at what a request says, so the client below must
        // send the same list in the same order.
        for (const auto& e : exchanges) {
          // A request can arrive in pieces or together with the start of another. The bytes gather
          // until a zero byte is there, and the erase below cuts off just that one request.
          while (in.find('\0') == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
              ::close(fd);
              return;
            }
            in.append(buf, static_cast<std::size_t>(n));
          }
          in.erase(0, in.find('\0') + 1);
          ::send(fd, e.Reply.data(), e.Reply.size(), MSG_NOSIGNAL);
        }
        ::close(fd);
      });
      // The client end is the same connection class as in RecordLoad, so the floor holds its
      // protocol work as well as the round trips.
      TGftpConnection c;
      c.Socket.SetAddress("127.0.0.1");
      c.Socket.Port = peer.port;
      c.Timeout = 30000;
      c.Open();
      auto p0 = Clock::now();
      for (const auto& e : exchanges) c.Exchange(e.Request);
      pingPong = std::chrono::duration<double>(Clock::now() - p0).count();
      c.Close();
      answerer.join();
    }
    state.counters["load_s"] = load;
    state.counters["raw_tcp_s"] = raw;
    state.counters["ping_pong_s"] = pingPong;
    state.counters["load_vs_ping_pong"] = load / pingPong;
    state.counters["load_vs_raw_tcp"] = load / raw;
    std::printf("load %.3f s; ping-pong %.3f s; raw TCP %.3f s; load/ping-pong %.2fx (goal <= 1.5x); load/raw %.1fx\n",
                load, pingPong, raw, load / pingPong, load / raw);
  }
}
// Wall time, because much of the work happens in gfds and in other threads, which the CPU time of
// the benchmark's thread does not show.
BENCHMARK(LoadBenchmark)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The private PostgreSQL server of the tests, started for this run; empty when it cannot.
struct TPostgres {
  std::string State, Base;
  TPostgres() {
    State = (test::FreshFolder("bench-pg") / "state").string();
    if (std::system(("'" PD_PG_FIXTURE "' start '" + State + "' >/dev/null").c_str()) != 0) return;
    std::ifstream in(State);
    std::string line, port, user, password;
    while (std::getline(in, line)) {
      // Base is set after the loop, so a skip line leaves it empty even when a port was read
      // before it.
      if (line.rfind("skip:", 0) == 0) return;
      // Searching backwards from position 0 can match there alone, which makes this a prefix test.
      // 5 and 9 are the prefix lengths: "port=7000" gives "7000".
      if (line.rfind("port=", 0) == 0) port = line.substr(5);
      if (line.rfind("user=", 0) == 0) user = line.substr(5);
      if (line.rfind("password=", 0) == 0) password = line.substr(9);
    }
    if (!port.empty()) Base = "postgresql://" + user + ":" + password + "@127.0.0.1:" + port + "/";
  }
  ~TPostgres() { std::system(("'" PD_PG_FIXTURE "' stop '" + State + "'").c_str()); }
  std::string Database(const std::string& name) const {
    // Connects to the postgres database because a database cannot be dropped from a connection to
    // itself. The drop before the create is what hands back an empty database, and PostgreSQL
    // refuses it while others are connected.
    PGconn* admin = PQconnectdb((Base + "postgres").c_str());
    PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS " + name).c_str()));
    PQclear(PQexec(admin, ("CREATE DATABASE " + name).c_str()));
    PQfinish(admin);
    return Base + name;
  }
};

TPostgres& Postgres() {
  static TPostgres pg;
  return pg;
}

void Concurrent(benchmark::State& state, bool postgres) {
  std::string storeUri;
  if (postgres) {
    // Without a Base there is no address to build, so this returns before Database is called or a
    // server is started.
    if (Postgres().Base.empty()) {
      state.SkipWithError("PostgreSQL does not run here");
      for (auto _ : state) {
      }
      return;
    }
    storeUri = Postgres().Database("gfds_bench");
    // The store is initialised once, before either server starts, because both are then opened on
    // it as an existing one.
    if (test::TGfdsProcess::Run({"init", storeUri}, "secret\n") != 0) state.SkipWithError("gfds init failed");
  }
  std::unique_ptr<test::TGfdsProcess> firstServer, second;
  if (postgres) {
    firstServer = std::make_unique<test::TGfdsProcess>(test::TGfdsProcess::TExisting{}, "bench-pg-a", storeUri,
                                                 std::vector<std::string>{"--max-connections", "64"});
    second = std::make_unique<test::TGfdsProcess>(test::TGfdsProcess::TExisting{}, "bench-pg-b", storeUri,
                                                  std::vector<std::string>{"--max-connections", "64"});
  } else {
    firstServer = std::make_unique<test::TGfdsProcess>("bench-concurrent", "secret",
                                                 std::vector<std::string>{"--max-connections", "64"});
  }
  test::TGfdsProcess& g = *firstServer;
  for (auto _ : state) {
    std::vector<std::unique_ptr<TVxGDSLink>> links;
    for (int i = 0; i < kClients; ++i) {
      links.push_back(std::make_unique<TVxGDSLink>());
      // Half the clients on each server; the logins (argon2id) are outside the measure.
      Login(*links.back(), second && i % 2 ? second->Port() : g.Port());
    }
    std::atomic<int> failures{0};
    // A thread writes just its own element, and the vector is read after the joins, so it needs no
    // lock. failures is shared by all the threads and therefore atomic.
    std::vector<int> acknowledged(kClients, 0);
    auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
      threads.emplace_back([&, i] {
        // An exception that left the thread's function would end the program, so it counts as a
        // failure here; the client then skips its remaining rounds.
        try {
          // The round is the salt of the save, so the load in round 2 must find "Native text of
          // row 0/2"; the text of round 1 would be an old version.
          for (int round = 1; round <= 2; ++round) {
            Save(*links[static_cast<std::size_t>(i)], "d" + std::to_string(i), kClientRows, 4, round);
            // Noted as soon as Save returns, so the save counts as acknowledged even when the load
            // after it throws.
            acknowledged[static_cast<std::size_t>(i)] = round;
            std::string first;
            if (Load(*links[static_cast<std::size_t>(i)], "d" + std::to_string(i), &first) != kClientRows ||
                first != RowTexts(0, 4, round)[0])
              ++failures;  // a load that saw another version
          }
        } catch (const std::exception&) {
          ++failures;
        }
      });
    for (auto& t : threads) t.join();
    const double served = std::chrono::duration<double>(Clock::now() - t0).count();
    links.clear();

    // The same saves straight into a store by 50 writers, one at a time over one connection
    // (SQLite takes one writer at a time; so does each gfds) and, for PostgreSQL, also with
    // a connection each.
    auto writeDirect = [&](int connections) {
      const auto dir = test::FreshFolder("bench-direct");
      const std::string location = postgres ? Postgres().Database("gfds_direct") : (dir / "direct.db").string();
      std::vector<std::unique_ptr<gfds::TGfdsStore>> stores;
      for (int i = 0; i < connections; ++i) stores.push_back(gfds::OpenStore(location));
      std::mutex lock;
      auto d0 = Clock::now();
      std::vector<std::thread> writers;
      for (int i = 0; i < kClients; ++i)
        writers.emplace_back([&, i] {
          for (int round = 1; round <= 2; ++round) {
            gfds::TDictionaryContent c;
            c.Meta.Name = "d" + std::to_string(i);
            c.Meta.Owner = "master";
            for (int l = 0; l < 4; ++l) c.Languages.push_back({"9", "1", "1", "", "", "", "1252", "L", "L", "", "0", "0", "0"});
            for (int r = 0; r < kClientRows; ++r) c.Rows.push_back(RowTexts(r, 4, round));
            // The guard starts unlocked and is locked just when the store is shared. The content
            // is built before that, outside the lock, and the lock goes at the end of a round, so
            // writers can take turns between rounds.
            std::unique_lock guard(lock, std::defer_lock);
            if (connections == 1) guard.lock();
            // With one connection all writers get store 0; with 50 writer i gets store i, so no
            // two share one and no lock is needed.
            gfds::TGfdsStore& store = *stores[static_cast<std::size_t>(i % connections)];
            store.SaveDictionary(c);
            gfds::TDictionaryContent back;
            store.LoadDictionary(c.Meta.Name, back);
          }
        });
      for (auto& t : writers) t.join();
      const double seconds = std::chrono::duration<double>(Clock::now() - d0).count();
      // Closes the connections first: the next call drops and creates the same PostgreSQL database
      // again, which fails while they are open, and an SQLite file should be closed before its
      // folder goes.
      stores.clear();
      std::filesystem::remove_all(dir);
      return seconds;
    };
    const double direct = writeDirect(1);
    // SQLite has no parallel run. The 0 is not divided by, since the report below tests postgres
    // again.
    const double parallel = postgres ? writeDirect(kClients) : 0;

    // Each dictionary equals its last acknowledged save.
    TVxGDSLink check;
    // Reads all the dictionaries through the first server, so with PostgreSQL this also shows that
    // saves made through the second one can be seen there.
    Login(check, g.Port());
    for (int i = 0; i < kClients; ++i) {
      std::string first;
      Load(check, "d" + std::to_string(i), &first);
      if (first != RowTexts(0, 4, acknowledged[static_cast<std::size_t>(i)])[0]) ++failures;
    }
    if (failures) state.SkipWithError("a dictionary differs from its last acknowledged save");
    state.counters["served_s"] = served;
    state.counters["direct_s"] = direct;
    // Both sides do the same amount of work: 50 dictionaries, two rounds, 500 rows, so 50,000 rows
    // saved and as many loaded.
    state.counters["served_vs_direct"] = served / direct;
    std::printf("%s: 50 clients through %s %.3f s; 50 writers into the store one at a time %.3f s; ratio %.2fx "
                "(goal <= 2x); failures %d\n",
                postgres ? "PostgreSQL" : "SQLite", postgres ? "two gfds" : "one gfds", served, direct,
                served / direct, failures.load());
    if (postgres) {
      state.counters["parallel_direct_s"] = parallel;
      state.counters["served_vs_parallel_direct"] = served / parallel;
      std::printf("PostgreSQL: 50 writers with a connection each %.3f s; ratio %.2fx\n", parallel, served / parallel);
    }
  }
}

void ConcurrentSqlite(benchmark::State& state) { Concurrent(state, false); }
void ConcurrentPostgres(benchmark::State& state) { Concurrent(state, true); }
BENCHMARK(ConcurrentSqlite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(ConcurrentPostgres)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
