#ifndef TESTS_SUPPORT_LISTENER_H_
#define TESTS_SUPPORT_LISTENER_H_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A TCP listener on 127.0.0.1 that accepts every connection and never
// answers, the way a stalled server would, or with `hangUp` closes it at
// once, so that a client fails fast; counts the connections.
class Listener {
 public:
  explicit Listener(bool hangUp = false)
      : fd(socket(AF_INET, SOCK_STREAM, 0)), hangUp(hangUp) {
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

  // The number of connections accepted so far.
  int connections() const { return accepted; }

  // An http URL on this listener.
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
  }

 private:
  void acceptAll() {
    while (!stop) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 20) == 1) {
        int client = accept(fd, nullptr, nullptr);
        if (client >= 0) {
          // Counted before the hang-up, which may end the client's read.
          ++accepted;
          if (hangUp) {
            close(client);
          } else {
            clients.push_back(client);
          }
        }
      }
    }
  }

  int fd;
  bool hangUp;
  int port = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> accepted{0};
  std::vector<int> clients;
  std::thread acceptor;
};

#endif  // TESTS_SUPPORT_LISTENER_H_
