// The reader opens nothing but the document: documents that name a listener on
// the loopback address must not connect to it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "factory/factory_using_xml.h"
#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

// A TCP listener on 127.0.0.1 that never answers; counts connections.
class Listener {
 public:
  Listener() : fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
  }
  ~Listener() { close(fd); }

  // Accepts and closes every pending connection; returns how many there were.
  int connections() const {
    int count = 0;
    for (int client; (client = accept(fd, nullptr, nullptr)) >= 0; ++count) {
      close(client);
    }
    return count;
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
  }

 private:
  int fd;
  int port = 0;
};

struct Document {
  const char* name;
  std::string text;
  const char* outcome;  // the error message, or "" for a successful build
};

class ReaderHardeningTest : public XercesTest {
 protected:
  Listener listener;
  NodeFactory factory;
};

TEST_F(ReaderHardeningTest, ConnectsToNothingTheDocumentNames) {
  const Document documents[] = {
      {"external DTD",
       "<!DOCTYPE Node SYSTEM '" + listener.url("x.dtd") + "'><Node/>", ""},
      {"external DTD with public id",
       "<!DOCTYPE Node PUBLIC '-//x//y//EN' '" + listener.url("p.dtd") +
           "'><Node/>",
       ""},
      {"external parameter entity",
       "<!DOCTYPE Node [<!ENTITY % pe SYSTEM '" + listener.url("pe") +
           "'> %pe;]><Node/>",
       "Entity declaration not allowed. : name=%pe"},
      {"external general entity",
       "<!DOCTYPE Node [<!ENTITY ge SYSTEM '" + listener.url("ge") +
           "'>]><Node>&ge;</Node>",
       "Entity declaration not allowed. : name=ge"},
      {"schema location",
       "<Node xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
       "xsi:noNamespaceSchemaLocation='" +
           listener.url("s.xsd") + "'/>",
       ""},
      {"namespaced schema location",
       "<Node xmlns='urn:n' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
       "xsi:schemaLocation='urn:n " +
           listener.url("n.xsd") + "'/>",
       ""},
  };
  for (const Document& document : documents) {
    SCOPED_TRACE(document.name);
    std::string outcome;
    try {
      build(factory, document.text);
    } catch (const CreateError& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, document.outcome);
    EXPECT_EQ(listener.connections(), 0);
  }
  EXPECT_EQ(Node::alive(), 0);
}

TEST_F(ReaderHardeningTest, StopsEntityAmplificationAtTheFirstDeclaration) {
  std::string laughs = "<!DOCTYPE Node [<!ENTITY lol0 'lol'>";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) laughs += "&lol" + std::to_string(i - 1) + ";";
    laughs += "'>";
  }
  laughs += "]><Node name='&lol9;'/>";
  EXPECT_EQ(errorOf(factory, laughs),
            "Entity declaration not allowed. : name=lol0");
}

}  // namespace
