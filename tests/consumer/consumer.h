// What the two translation units of the consumer share.
#ifndef TESTS_CONSUMER_CONSUMER_H_
#define TESTS_CONSUMER_CONSUMER_H_

#include <string>

// The consumer's product.
struct Thing {
  explicit Thing(int initial) : value(initial) {}
  virtual ~Thing() = default;
  int value;
};

// Defined by the second unit: what the library does there, as text.
std::string otherUnit();

#endif  // TESTS_CONSUMER_CONSUMER_H_
