#ifndef TESTS_SUPPORT_LISTENER_H_
#define TESTS_SUPPORT_LISTENER_H_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A TCP listener on 127.0.0.1 that accepts every connection and never
// answers, the way a stalled server would, or with `hangUp` closes it at
// once, so that a client fails fast; counts the connections. A connection
// that a client has made is counted by the time `connections` returns,
// however late the listener's thread runs.
class Listener {
 public:
  explicit Listener(bool hangUp = false)
      : fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)), hangUp(hangUp) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    acceptor = std::thread([this] { acceptAll(); });
  }
  ~Listener() {
    stop = true;
    acceptor.join();
    for (int client : clients) close(client);
    close(fd);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // The number of connections made so far: those still waiting to be
  // accepted are accepted first.
  int connections() {
    acceptWaiting();
    return accepted;
  }

  // An http URL on this listener.
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
  }

 private:
  void acceptAll() {
    while (!stop) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 20) == 1) acceptWaiting();
    }
  }

  // Accepts every connection waiting on the socket, which does not block.
  void acceptWaiting() {
    const std::lock_guard<std::mutex> lock(mutex);
    for (int client; (client = accept(fd, nullptr, nullptr)) >= 0;) {
      if (hangUp) {
        close(client);
      } else {
        clients.push_back(client);
      }
      ++accepted;
    }
  }

  int fd;
  bool hangUp;
  int port = 0;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::atomic<int> accepted{0};
  std::vector<int> clients;
  std::thread acceptor;
};

#endif  // TESTS_SUPPORT_LISTENER_H_
