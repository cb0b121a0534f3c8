// The server under hostile requests on the loopback: traversal attempts, oversized and too many
// headers, bodies, bad methods, slow and silent clients, a thousand requests at once. Each is
// answered or dropped in bounded time, the server goes on serving, and nothing outside the data
// folder is opened.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "support/synthetic_day.h"
#include "support/temp_dir.h"
#include "files/krf_file.h"
#include "web/http_server.h"
#include "web/routes.h"
#include "web_support.h"

namespace spectrel::web {
namespace {

using namespace web_test;
using testing::WriteBytes;

class ServerTest : public ::testing::Test {
 protected:
  void Start(std::optional<std::string> token = std::nullopt) {
    Data = Temp.Path + "/data/";
    std::filesystem::create_directories(Data + "2024");
    std::filesystem::create_directories(Temp.Path + "/secret");
    WriteBytes(Temp.Path + "/secret/passwd", "SECRET\n");
    ASSERT_TRUE(SaveKrf(testing::MakeDay({SR101}, 2, 1717200000, 600), Data + "2024/20240601.KRF"));
    Settings.KrfFolder = Settings.CsvFolder = Data;
    Station = std::make_unique<StationSource>(Settings, FoldersOf(Settings, ""));
    ServerLimits limits;   // the program's own, with shorter waits so the tests end sooner
    limits.IdleSeconds = limits.RequestSeconds = 2;
    Server = std::make_unique<HttpServer>(
        [this](const Request& r) { return Route(*Station, r, static_cast<std::int64_t>(std::time(nullptr))); },
        limits, token);
    std::string error;
    const auto address = ParseListenAddress("127.0.0.1:0", error);
    ASSERT_TRUE(Server->Start(*address, error)) << error;
    Port = Server->Port();
    ASSERT_GT(Port, 0);
  }

  testing::TempDir Temp;
  std::string Data;
  AppSettings Settings;
  std::unique_ptr<StationSource> Station;
  std::unique_ptr<HttpServer> Server;
  int Port = 0;
};

TEST_F(ServerTest, HostileRequestsAreAnsweredWithoutReadingOutsideTheFolder) {
  Start();
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(::inotify_add_watch(watch, (Temp.Path + "/secret").c_str(), IN_OPEN | IN_ACCESS), 0);
  const std::string end = "Host: x\r\nConnection: close\r\n\r\n";
  struct Row {
    const char* Name;
    std::string Request;
    std::vector<int> Status;   // any of these; 0: the connection closed without an answer
  };
  const Row rows[] = {
      {"dot-dot", "GET /files/../secret/passwd HTTP/1.1\r\n" + end, {400}},
      {"absolute form", "GET http://x/../secret/passwd HTTP/1.1\r\n" + end, {400}},
      {"header of 20 KB", "GET / HTTP/1.1\r\nX-Pad: " + std::string(20000, 'a') + "\r\n" + end, {431, 413, 414, 0}},
      {"100 header lines", [] {
         std::string r = "GET / HTTP/1.1\r\n";
         for (int i = 0; i < 100; ++i) r += "X-" + std::to_string(i) + ": 1\r\n";
         return r;
       }() + end, {431}},
      {"a body", "POST /api/status HTTP/1.1\r\nContent-Length: 1000000\r\n" + end + std::string(5000, 'b'), {413}},
      {"a chunked body", "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n" + end + "5\r\nhello\r\n0\r\n\r\n", {413}},
      {"a method that writes", "DELETE /files/20240601.KRF HTTP/1.1\r\n" + end, {405}},
      {"a made-up method", "BREW / HTTP/1.1\r\n" + end, {405, 501}},
      {"bytes that are no request", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\r\n\r\n", 13), {400, 0}},
  };
  for (const Row& row : rows) {
    const auto started = std::chrono::steady_clock::now();
    const std::string answer = Exchange(Port, row.Request, 8000ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << row.Name;
    const int status = StatusOf(answer);
    EXPECT_NE(std::find(row.Status.begin(), row.Status.end(), status), row.Status.end())
        << row.Name << ": " << answer.substr(0, 200);
  }
  EXPECT_EQ(StatusOf(Get(Port, "/api/days/20240601")), 200);
  char events[4096];
  EXPECT_LE(::read(watch, events, sizeof events), 0) << "a file outside the data folder was opened";
  ::close(watch);
}

TEST_F(ServerTest, SlowClientIsCutOffAfterTheRequestTime) {
  Start();
  UniqueFd slow = Connect(Port);
  UniqueFd silent = Connect(Port);
  ASSERT_TRUE(slow && silent);
  const auto started = std::chrono::steady_clock::now();
  ::send(slow.Get(), "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
  bool cut = false;
  // One header byte every 200 ms never lets the connection fall idle.
  for (int i = 0; i < 40 && !cut; ++i) {
    cut = ::send(slow.Get(), "X", 1, MSG_NOSIGNAL) < 0 || ReadUntilClosed(slow.Get(), 200ms).Closed;
    if (i == 2) {
      EXPECT_EQ(StatusOf(Get(Port, "/api/status")), 200);   // others are served meanwhile
    }
  }
  EXPECT_TRUE(cut);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  EXPECT_TRUE(ReadUntilClosed(silent.Get(), 3000ms).Closed);
}

TEST_F(ServerTest, ThousandRequestsAtOnceAreEachAnsweredOrDropped) {
  Start();
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
  ::setrlimit(RLIMIT_NOFILE, &files);
  const int clients = files.rlim_cur >= 2500 ? 1000 : static_cast<int>(files.rlim_cur / 2 - 100);
  std::vector<UniqueFd> sockets;
  for (int i = 0; i < clients; ++i) sockets.push_back(Connect(Port, SOCK_NONBLOCK));
  const std::string request = "GET /api/status HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  std::vector<pollfd> polls;
  for (const UniqueFd& fd : sockets) polls.push_back({fd.Get(), POLLOUT, 0});
  std::vector<std::string> answers(sockets.size());
  std::vector<bool> done(sockets.size()), sent(sockets.size());
  std::size_t open = sockets.size();
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    ::poll(polls.data(), polls.size(), 200);
    for (std::size_t i = 0; i < polls.size(); ++i) {
      if (done[i] || polls[i].revents == 0) continue;
      if (!sent[i] && (polls[i].revents & POLLOUT)) {
        sent[i] = ::send(polls[i].fd, request.data(), request.size(), MSG_NOSIGNAL) > 0;
        polls[i].events = POLLIN;
        if (sent[i]) continue;
      }
      char buffer[8192];
      const ssize_t n = ::recv(polls[i].fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        answers[i].append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EAGAIN) continue;
      done[i] = true;
      polls[i].fd = -polls[i].fd - 1;   // no longer polled
      --open;
    }
  }
  EXPECT_EQ(open, 0u) << "connections neither answered nor dropped within 30 s";
  int answered = 0;
  for (const std::string& a : answers) {
    if (a.empty()) continue;
    EXPECT_EQ(StatusOf(a), 200);
    answered += StatusOf(a) == 200;
  }
  EXPECT_GT(answered, 0);
  std::printf("%d of %d answered, the others dropped\n", answered, clients);
  sockets.clear();
  EXPECT_EQ(StatusOf(Get(Port, "/api/status")), 200);
}

TEST_F(ServerTest, TokenIsAskedOfEveryRequest) {
  const std::string token = "0123456789abcdef-station";
  Start(token);
  struct Row {
    const char* Name;
    std::string Header;
    int Status;
  };
  const Row rows[] = {
      {"none", "", 401},
      {"bearer", "Authorization: Bearer " + token + "\r\n", 200},
      {"wrong bearer", "Authorization: Bearer 0123456789abcdef-statioN\r\n", 401},
      {"longer bearer", "Authorization: Bearer " + token + "x\r\n", 401},
      {"its beginning", "Authorization: Bearer 0123456789abcdef\r\n", 401},
      // "operator:" and the token in base64, as a browser sends them.
      {"basic with the token as password", "Authorization: Basic b3BlcmF0b3I6MDEyMzQ1Njc4OWFiY2RlZi1zdGF0aW9u\r\n", 200},
      {"basic without it", "Authorization: Basic b3BlcmF0b3I6c2VjcmV0\r\n", 401},
  };
  for (const Row& row : rows) {
    const std::string answer = Get(Port, "/metrics", row.Header);
    EXPECT_EQ(StatusOf(answer), row.Status) << row.Name;
    if (row.Status == 401) {
      EXPECT_NE(answer.find("WWW-Authenticate: Basic"), std::string::npos) << row.Name;
    }
  }
}

TEST(ListenAddress, OnlyTheLoopbackIsOpenWithoutAToken) {
  struct Row {
    const char* Text;
    bool Parsed;
    bool Loopback;
    int Port;
  };
  const Row rows[] = {
      {"127.0.0.1:8080", true, true, 8080}, {"localhost:80", true, true, 80},      {"127.10.0.1:0", true, true, 0},
      {"[::1]:8080", true, true, 8080},     {"0.0.0.0:8080", true, false, 8080},  {"[::]:8081", true, false, 8081},
      {"192.0.2.7:80", true, false, 80},    {"127.0.0.1", false, false, 0},       {"127.0.0.1:65536", false, false, 0},
      {"example.org:80", false, false, 0},  {"::1:8080", false, false, 0},        {"127.0.0.1:80x", false, false, 0},
  };
  for (const Row& row : rows) {
    std::string error;
    const auto a = ParseListenAddress(row.Text, error);
    ASSERT_EQ(a.has_value(), row.Parsed) << row.Text << ": " << error;
    if (!a) continue;
    EXPECT_EQ(a->Loopback, row.Loopback) << row.Text;
    EXPECT_EQ(a->Port, row.Port) << row.Text;
  }
}

TEST(TokenFile, HoldsOneLongWord) {
  testing::TempDir temp;
  const std::string path = temp.File("token");
  struct Row {
    const char* Content;
    mode_t Mode;
    bool Valid;
  };
  const Row rows[] = {{"0123456789abcdef\n", 0640, true},
                      {"  0123456789abcdef  \r\n", 0600, true},
                      {"short\n", 0600, false},
                      {"0123456789 abcdef\n", 0600, false}};
  for (const Row& row : rows) {
    WriteBytes(path, row.Content);
    ::chmod(path.c_str(), row.Mode);
    std::string error;
    const auto token = ReadTokenFile(path, error);
    EXPECT_EQ(token.has_value(), row.Valid) << row.Content << error;
    if (token) {
      EXPECT_EQ(*token, "0123456789abcdef");
    }
  }
}

}  // namespace
}  // namespace spectrel::web
